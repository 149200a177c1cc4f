// What Qt keeps of a view for a screen reader: the parts it makes for the cells a reader
// asks about go with their rows and with the view, however often rows come and go or a
// window with a view is built again.
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PropertyGrid.h"
#include "platform/widgets/ReaderEvents.h"
#include "platform/widgets/TickListAccessible.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReaderListening.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace kvl::test {
namespace {

class ReaderPartsTest : public KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        UseReaderEventOrder();
    }
    // A window with a two-column tree of `rows` lines, shown.
    static std::unique_ptr<QWidget> TreeWindow(int rows)
    {
        auto window = std::make_unique<QWidget>();
        auto* tree = new QTreeWidget;
        tree->setColumnCount(2);
        for (int row = 0; row < rows; ++row)
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString("line %1").arg(row), "value"}));
        (new QVBoxLayout(window.get()))->addWidget(tree);
        window->show();
        QApplication::processEvents();
        return window;
    }
    // A reader reads every cell of the window's trees, as a screen reader's review does.
    static void ReadEveryCell(QWidget& window)
    {
        for (QTreeView* view : window.findChildren<QTreeView*>()) {
            QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
            for (int child = 0; child < tree->childCount(); ++child)
                tree->child(child);
        }
    }
};

TEST_F(ReaderPartsTest, ACellsPartGoesWithItsRowAsRowsComeAndGo)
{
    ReaderListening reader;
    const std::unique_ptr<QWidget> window = TreeWindow(4);
    auto* tree = window->findChild<QTreeWidget*>();
    int kept = 0;
    for (int round = 0; round < 6; ++round) {
        ReadEveryCell(*window);
        tree->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{"new", "value"}));
        ReadEveryCell(*window);
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
        QApplication::processEvents();
        if (round == 0)
            kept = ReaderListening::AccessibleObjectsKept();
    }
    EXPECT_LE(ReaderListening::AccessibleObjectsKept(), kept);
}

TEST_F(ReaderPartsTest, AWindowBuiltAgainAndAgainLeavesNoPartsOfItsViews)
{
    ReaderListening reader;
    const auto round = [] {
        std::unique_ptr<QWidget> window = TreeWindow(5);
        ReadEveryCell(*window);
        window->hide();
        window.release()->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    EXPECT_EQ(ReaderListening::ObjectsLeftByRounds(round, 5), 0);
}

TEST_F(ReaderPartsTest, AFileDialogOpenedAgainAndAgainLeavesNoPartsOfItsViews)
{
    ReaderListening reader;
    const auto round = [] {
        auto* dialog = new QFileDialog(nullptr, QStringLiteral("Open"), QDir::tempPath());
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* files = dialog->findChild<QTreeView*>();
        ASSERT_NE(files, nullptr);
        // The folder's entries come in the background.
        EventsUntil([files] { return files->model()->rowCount(files->rootIndex()) > 0; });
        ReadEveryCell(*dialog);
        dialog->close();
        dialog->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    EXPECT_EQ(ReaderListening::ObjectsLeftByRounds(round, 3), 0);
}

// Whether the program's reader reads the view, not Qt's own: its reader is the one of a
// view the program asked to read so.
bool ReadByQt(QAbstractItemView& view)
{
    static QTableView ours;
    ReadByProgramReader(ours);
    return typeid(*QAccessible::queryAccessibleInterface(&view)) != typeid(*QAccessible::queryAccessibleInterface(&ours));
}

// The program's reader reads the program's views (the tick lists, the grids, the record
// grids), every tree (Qt's reader of a tree keeps its parts for good) and every list but a
// drop-down (Qt's reader names a file dialog's entries by other columns); other tables
// and the drop-downs are read by Qt's own reader.
TEST_F(ReaderPartsTest, TheProgramsViewsAreReadByItsReaderAndEveryOtherByQts)
{
    ReaderListening reader;
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Open"), QDir::tempPath());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const std::unique_ptr<QFileDialog> owned(dialog);
    CheckList checks;
    DataGrid grid;
    PropertyGrid record;
    QTreeWidget plainTree;
    QTableView plainTable;
    QComboBox list;
    const struct {
        const char* view;
        QAbstractItemView* shown;
        bool byQt;
    } cases[] = {
        {"a check list", &checks, false},
        {"a data grid", &grid.View(), false},
        {"a record grid", &record, false},
        {"a tree of Qt's", &plainTree, false},
        {"a table of Qt's", &plainTable, true},
        {"a file dialog's detail view", dialog->findChild<QTreeView*>("treeView"), false},
        {"a file dialog's list view", dialog->findChild<QListView*>("listView"), false},
        {"a file dialog's side bar", dialog->findChild<QListView*>("sidebar"), false},
        {"a list's drop-down", list.view(), true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.shown, nullptr) << c.view;
        EXPECT_EQ(ReadByQt(*c.shown), c.byQt) << c.view;
    }
}

// A model of `rows` lines under a folder line, beside a line of its own; the view shows the
// folder alone, as a file dialog shows one folder of the disk. The second line of the
// folder has two lines under it.
std::unique_ptr<QStandardItemModel> FolderModel(int rows)
{
    auto model = std::make_unique<QStandardItemModel>();
    model->appendRow({new QStandardItem("elsewhere"), new QStandardItem("-")});
    auto* folder = new QStandardItem("folder");
    model->appendRow({folder, new QStandardItem("-")});
    for (int row = 0; row < rows; ++row)
        folder->appendRow({new QStandardItem(QString("entry %1").arg(row)), new QStandardItem(QString("size %1").arg(row))});
    folder->child(1)->appendRow({new QStandardItem("inner one"), new QStandardItem("1")});
    folder->child(1)->appendRow({new QStandardItem("inner two"), new QStandardItem("2")});
    return model;
}

// The lines a view shows under its root, top to bottom: a tree's lines as they stand
// open, a table's rows.
QModelIndexList ShownLines(const QAbstractItemView& view)
{
    QModelIndexList lines;
    const QAbstractItemModel* model = view.model();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        for (QModelIndex at = model->index(0, 0, view.rootIndex()); at.isValid(); at = tree->indexBelow(at))
            lines << at;
        return lines;
    }
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row)
        lines << model->index(row, 0, view.rootIndex());
    return lines;
}

QString Said(QAccessibleInterface* cell)
{
    if (!cell)
        return QString("nothing");
    const QAccessible::State state = cell->state();
    return QString("%1 at %2%3%4")
        .arg(cell->text(QAccessible::Name))
        .arg(cell->tableCellInterface() ? cell->tableCellInterface()->rowIndex() : -1)
        .arg(state.expandable ? " expandable" : "")
        .arg(state.expanded ? " expanded" : "");
}

QString Shown(const QAbstractItemView& view, const QModelIndex& index)
{
    const QModelIndex line = index.siblingAtColumn(0);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const bool expandable = tree && index.column() == 0 && view.model()->hasChildren(index);
    return QString("%1 at %2%3%4")
        .arg(index.data().toString())
        .arg(ShownLines(view).indexOf(line))
        .arg(expandable ? " expandable" : "")
        .arg(expandable && tree->isExpanded(index) ? " expanded" : "");
}

// What a reader hears of a view against what the view shows: its rows, each row's first
// cell, and the cell told as the keys move the current entry.
void ExpectHeardAsShown(QAbstractItemView& view, ReaderListening& reader)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* table = face->tableInterface();
    const QModelIndexList lines = ShownLines(view);
    ASSERT_EQ(table->rowCount(), lines.size());
    for (int row = 0; row < lines.size(); ++row)
        EXPECT_EQ(Said(table->cellAt(row, 0)), Shown(view, lines[row]));
    view.setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Up}) {
        PressKey(key);
        QAccessibleInterface* told = nullptr;
        for (const ToldEvent& event : reader.Told())
            if (event.type == QAccessible::Focus && event.object == &view && event.id)
                told = QAccessible::accessibleInterface(event.id);
        EXPECT_EQ(Said(told), Shown(view, view.currentIndex())) << key;
    }
}

// A view showing part of its model (a folder of a file dialog's model) is read from its
// root: rows, names, the row of the cell told as the focus, a tree's lines that open.
TEST_F(ReaderPartsTest, AViewShowingPartOfItsModelIsReadFromItsRoot)
{
    ReaderListening reader;
    const std::unique_ptr<QStandardItemModel> model = FolderModel(4);
    const std::vector<std::function<QAbstractItemView*()>> kinds = {
        [] { return new QTreeView; },
        [] {
            auto* table = new QTableView;
            ReadTicksAsCheckBoxes(*table);
            return table;
        },
    };
    for (const auto& make : kinds) {
        QWidget window;
        QAbstractItemView* view = make();
        (new QVBoxLayout(&window))->addWidget(view);
        view->setModel(model.get());
        view->setRootIndex(model->index(1, 0));
        ASSERT_TRUE(ShowActive(window));
        ASSERT_FALSE(ReadByQt(*view));
        SCOPED_TRACE(view->metaObject()->className());
        ExpectHeardAsShown(*view, reader);
        if (auto* tree = qobject_cast<QTreeView*>(view)) {
            tree->expandAll();
            ExpectHeardAsShown(*view, reader);
        }
    }
}

// A line of a tree with lines under it says so, opens and closes by a reader's action,
// and tells its opening and closing.
TEST_F(ReaderPartsTest, ATreesLineOpensAndClosesByAReadersAction)
{
    ReaderListening reader;
    const std::unique_ptr<QStandardItemModel> model = FolderModel(4);
    QTreeView tree;
    ReadByProgramReader(tree);
    tree.setModel(model.get());
    tree.setRootIndex(model->index(1, 0));
    ASSERT_TRUE(ShowActive(tree));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&tree)->tableInterface();
    QAccessibleInterface* line = table->cellAt(1, 0);
    ASSERT_EQ(line->text(QAccessible::Name), "entry 1");
    EXPECT_TRUE(line->state().expandable);
    EXPECT_FALSE(line->state().expanded);
    EXPECT_FALSE(table->cellAt(0, 0)->state().expandable);
    EXPECT_EQ(line->actionInterface()->actionNames(), QStringList{"expand"});
    reader.Forget();
    line->actionInterface()->doAction("expand");
    EXPECT_TRUE(tree.isExpanded(model->index(1, 0, model->index(1, 0))));
    EXPECT_TRUE(line->state().expanded);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Name), "inner one");
    const bool toldOpen = std::any_of(reader.Told().begin(), reader.Told().end(), [](const ToldEvent& event) {
        return event.type == QAccessible::StateChanged && event.name == "entry 1" && event.state.expanded;
    });
    EXPECT_TRUE(toldOpen);
    EXPECT_EQ(line->actionInterface()->actionNames(), QStringList{"collapse"});
    line->actionInterface()->doAction("collapse");
    EXPECT_FALSE(tree.isExpanded(model->index(1, 0, model->index(1, 0))));
    EXPECT_EQ(table->rowCount(), 4);
}

// A reader that walks every cell of a long grid (a query that found every dive of a big
// log) leaves as many parts behind as one that walked a tenth of it.
TEST_F(ReaderPartsTest, WalkingEveryCellOfALongGridKeepsNoPartForEachCell)
{
    ReaderListening reader;
    constexpr int kRows = 150000;
    QStandardItemModel model(kRows, 2);
    for (int row = 0; row < kRows; ++row)
        model.setItem(row, 0, new QStandardItem(QString::number(row + 1)));
    QTableView grid;
    ReadTicksAsCheckBoxes(grid);
    grid.setModel(&model);
    ASSERT_TRUE(ShowActive(grid));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
    const auto walk = [face](int children) {
        for (int child = 0; child < children; ++child)
            ASSERT_NE(face->child(child), nullptr) << child;
    };
    const int all = face->childCount();
    walk(all / 10);
    const int keptByATenth = ReaderListening::AccessibleObjectsKept();
    walk(all);
    EXPECT_EQ(ReaderListening::AccessibleObjectsKept(), keptByATenth);
    QAccessibleInterface* last = face->child(all - 1);
    EXPECT_EQ(last->tableCellInterface()->rowIndex(), kRows - 1);
}

} // namespace
} // namespace kvl::test
