// Delete all on the progress window's runner: an error the deletion meets after the
// diver pressed Cancel is told as that error, with its cause, and the log stays as it was.
#include "tests/shell/CommandsTest.h"

#include "shell/MDI_MainFrm.h"
#include "shell/core/MainWindowHooks.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace kvl::test {
namespace {

// The main window's hooks, but that the work it runs elsewhere has a moment chosen by the
// test, its report numbered `moment` (0 the first): there `atTheMoment` runs on the work's
// thread, then the diver presses the window's Cancel, and the work goes on (this report
// let through) once the runner has heard it.
class CancelAtAReport : public MainWindowHooks {
public:
    CancelAtAReport(MainWindowHooks& window, int moment, std::function<void()> atTheMoment)
        : window_(window), moment_(moment), atTheMoment_(std::move(atTheMoment))
    {
    }

    void SetLTDText(const QString& text) override { window_.SetLTDText(text); }
    void SelectSideBarItem(const QString& key) override { window_.SelectSideBarItem(key); }
    QStringList LTDEntries() const override { return window_.LTDEntries(); }
    void UpdateMDIInfo(bool askToSave) override { window_.UpdateMDIInfo(askToSave); }
    void OfferToSaveReplacedLog() override { window_.OfferToSaveReplacedLog(); }
    void RunWithProgress(const QString& title, const QString& label, Cancel cancel,
                         const std::function<void(const WorkProgress&)>& work) override
    {
        window_.RunWithProgress(title, label, cancel, work);
    }
    void RunElsewhere(const QString& title, const QString& label, Cancel cancel,
                      const std::function<void(const WorkProgress&)>& work) override
    {
        window_.RunElsewhere(title, label, cancel, [this, &work, title](const WorkProgress& progress) {
            int report = 0;
            work([&](qint64 done, qint64 total) {
                if (report++ != moment_)
                    return progress(done, total);
                atTheMoment_();
                PressCancel(title);
                while (progress(done, total))
                    QThread::msleep(5);
                return true;   // pressed after this report
            });
        });
    }

private:
    static void PressCancel(const QString& title)
    {
        QMetaObject::invokeMethod(qApp, [title] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->windowTitle() == title)
                    return progress->cancel();
            ADD_FAILURE() << "no progress window to cancel";
        });
    }

    MainWindowHooks& window_;
    const int moment_;
    std::function<void()> atTheMoment_;
};

class DeleteAllRunnerTest : public CommandsTest {};

// Once the deletion has read the log's header (its first page read, as it opens the log),
// another program locks the log and the diver presses Cancel: the deletion's wait for the
// lock ends in "database is locked" before it reads anything that would hear the Cancel.
TEST_F(DeleteAllRunnerTest, AnErrorAfterTheCancelIsToldAsItself)
{
    AddDives(3);
    Side("Dive");
    const qint32 current = gv.CurrentDiveID;
    std::unique_ptr<db::Database> otherProgram;
    constexpr int kFirstPageRead = 1;   // after the deletion's own report of none read
    CancelAtAReport cancelling(Frm(), kFirstPageRead, [&otherProgram, path = gv.DB->Path()] {
        otherProgram = db::Database::Open(path);
        otherProgram->Execute("BEGIN EXCLUSIVE ;");
    });
    InstallMainWindowHooks(&cancelling);
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes)
        .ExpectMsg("Could not delete all dives.\nThe data file is in use by another program.");
    Tool("DeleteAllDives");
    InstallMainWindowHooks(&Frm());
    ASSERT_TRUE(otherProgram);
    otherProgram->Execute("ROLLBACK ;");
    EXPECT_EQ(Count("DIVEDATA"), 3);
    EXPECT_EQ(gv.CurrentDiveID, current);
    EXPECT_EQ(dialogs.Messages().back().title, "Delete all dives");
}

} // namespace
} // namespace kvl::test
