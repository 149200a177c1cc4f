// What Qt keeps of a view for a screen reader: the parts it makes for the cells a reader
// asks about go with their rows and with the view, however often rows come and go or a
// window with a view is built again.
#include "platform/widgets/ReaderEvents.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReaderListening.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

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

} // namespace
} // namespace kvl::test
