// What a screen reader hears in the program's file dialogs: each entry the keys mark
// (Down, typing the start of a name, Backspace to the folder above) is the entry told,
// at its row in the folder shown, in the detail view and in the list view alike.
#include "platform/dialogs/qt/QtDialogs.h"
#include "platform/widgets/ReaderEvents.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReaderListening.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <vector>

namespace kvl::test {
namespace {

enum class FileDialogKind { Open, Save };

// The file dialogs the program shows, as each road asks for it.
struct FileDialogRoad {
    const char* road;
    FileDialogKind kind;
    FileDialogRequest request;
    const char* suffix;   // of the files the dialog lists
};

std::vector<FileDialogRoad> ProgramFileDialogs()
{
    return {
        {"File > Open", FileDialogKind::Open, {QString(), QString(), QString(), "Data files|*.dlg"}, "dlg"},
        {"Restore's backup", FileDialogKind::Open,
         {"Restore data from a backup file", QString(), QString(), "Backup data files|*.bak"}, "bak"},
        {"Restore's target", FileDialogKind::Save,
         {"Save As", QString(), QString(), "Data files|*.dlg", "dlg", false}, "dlg"},
        {"Save of a replaced log", FileDialogKind::Save,
         {"Save As", QString(), QString(), "Data files|*.dlg", "dlg"}, "dlg"},
        {"Backup at Exit", FileDialogKind::Save,
         {"Save As", QString(), "Sample Diver 2026-12-13.bak", "Backup data files|*.bak", "bak"}, "bak"},
        {"PDF of a report", FileDialogKind::Save, {QString(), QString(), "List.pdf", "PDF files|*.pdf"}, "pdf"},
        {"Text export", FileDialogKind::Save, {QString(), QString(), QString(), "Text files|*.txt"}, "txt"},
        {"Dive computer export", FileDialogKind::Save, {QString(), QString(), QString(), "ZXU files|*.ZXU"}, "ZXU"},
    };
}

// What a reader says of an entry: its name and its row.
struct Heard {
    QString name;
    int row = -1;
};

class FileDialogReaderTest : public KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        UseReaderEventOrder();
        folder = Home() + "/Logs";
        QDir().mkpath(folder + "/Older");
    }
    void MakeFiles(const QString& suffix)
    {
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Sample Diver"}) {
            QFile file(folder + "/" + name + "." + suffix);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile older(folder + "/Older/Echo." + suffix);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    }

    // The view the dialog shows its folder in, once the folder is read.
    static QAbstractItemView* ShownView(QFileDialog& dialog, const QString& shownFolder)
    {
        QAbstractItemView* view = nullptr;
        const bool read = EventsUntil([&] {
            for (auto* candidate : {static_cast<QAbstractItemView*>(dialog.findChild<QTreeView*>("treeView")),
                                    static_cast<QAbstractItemView*>(dialog.findChild<QListView*>("listView"))})
                if (candidate && candidate->isVisible())
                    view = candidate;
            const auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
            return model && model->filePath(view->rootIndex()) == shownFolder
                   && model->rowCount(view->rootIndex()) > 0 && !model->canFetchMore(view->rootIndex());
        });
        return read ? view : nullptr;
    }

    // After each key: the entry marked is the one last told as the focus, at its row.
    void ExpectHeardAsMarked(const ReaderListening& reader, QAbstractItemView& view, const QString& step)
    {
        QApplication::processEvents();
        const QModelIndex marked = view.currentIndex();
        // With no entry marked (a folder just entered), the view itself, its entries counted.
        const Heard expected = marked.isValid() && marked.parent() == view.rootIndex()
                                   ? Heard{marked.siblingAtColumn(0).data().toString(), marked.row()}
                                   : Heard{QAccessible::queryAccessibleInterface(&view)->text(QAccessible::Name), -1};
        Heard told;
        for (const ToldEvent& event : reader.Told())
            if (event.type == QAccessible::Focus && event.object == &view)
                told = {event.name, event.row};
        EXPECT_EQ(told.name, expected.name) << qPrintable(step);
        EXPECT_EQ(told.row, expected.row) << qPrintable(step);
        // The view not shown (the detail view behind a list) follows the same entry; told
        // of it too, a reader would take it for the focus and say nothing.
        for (const ToldEvent& event : reader.Told()) {
            const auto* widget = qobject_cast<const QWidget*>(event.object.data());
            if (event.type == QAccessible::Focus && widget) {
                EXPECT_TRUE(widget->isVisible()) << qPrintable(step) << ": " << widget->objectName().toStdString();
            }
        }
    }

    // Walks the dialog by keys in each view mode; then cancels it.
    void WalkByKeys(QFileDialog& dialog, const QString& suffix)
    {
        for (const QFileDialog::ViewMode mode : {QFileDialog::Detail, QFileDialog::List}) {
            const std::string modeName = mode == QFileDialog::Detail ? "detail" : "list";
            SCOPED_TRACE(modeName);
            dialog.setViewMode(mode);
            dialog.setDirectory(folder + "/Older");
            QAbstractItemView* view = ShownView(dialog, folder + "/Older");
            ASSERT_NE(view, nullptr);
            ReaderListening reader;
            view->setFocus();
            PressKey(Qt::Key_Backspace);   // up to the folder of five
            view = ShownView(dialog, folder);
            ASSERT_NE(view, nullptr);
            ExpectHeardAsMarked(reader, *view, "the folder entered by Backspace");
            dialog.findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            view->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(EventsUntil([view] { return view->hasFocus(); }));
            ExpectHeardAsMarked(reader, *view, "the list entered by Tab");
            PressKey(Qt::Key_Home);
            ExpectHeardAsMarked(reader, *view, "the folder's first entry");
            EXPECT_EQ(view->currentIndex().row(), 0);
            PressKey(Qt::Key_Down);
            ExpectHeardAsMarked(reader, *view, "Down");
            PressKey(Qt::Key_Down);
            ExpectHeardAsMarked(reader, *view, "Down again");
            TypeText("Sa");
            ExpectHeardAsMarked(reader, *view, "typed Sa");
            EXPECT_EQ(view->currentIndex().data().toString(), "Sample Diver." + suffix);
            PressKey(Qt::Key_Up);
            ExpectHeardAsMarked(reader, *view, "Up");
        }
    }

    QString folder;
};

TEST_F(FileDialogReaderTest, EveryFileDialogOfTheProgramTellsTheEntryTheKeysMark)
{
    QtDialogs qt;
    for (FileDialogRoad road : ProgramFileDialogs()) {
        SCOPED_TRACE(road.road);
        MakeFiles(road.suffix);
        road.request.folder = folder;
        bool walked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            WalkByKeys(*dialog, road.suffix);
            walked = true;
            dialog->reject();
        });
        const QString chosen = road.kind == FileDialogKind::Open ? qt.OpenFile(road.request) : qt.SaveFile(road.request);
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_TRUE(walked);
    }
}

} // namespace
} // namespace kvl::test
