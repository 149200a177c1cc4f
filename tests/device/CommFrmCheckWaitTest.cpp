// A write of the download window that waits for the log's check shows the wait over the
// download window, the window the diver is in (the main window is minimized under it),
// with its Cancel; a Cancel keeps what the window read from the unit, to save again.
#include "shell/MDI_MainFrm.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "tests/device/CommFrmRig.h"
#include "tests/support/BigLog.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace kvl {
namespace {

// A log whose check lasts long enough for a write to wait for it; made once, copied for
// each case (a copy is a file never checked).
const QString& LogThatTakesAWhile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString made = dir.filePath("Big.dlg");
        test::MakeBigLog(made, {.dives = 4000, .samplesPerDive = 60});
        return made;
    }();
    return path;
}

// The window of the check's wait (it shows half a second after the wait began); nullptr
// while there is none.
QProgressDialog* CheckWaitWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(window);
        if (progress && !progress->wasCanceled() && progress->windowTitle() == QLatin1String("Checking Data File"))
            return progress;
    }
    return nullptr;
}

class CommFrmCheckWaitTest : public test::CommFrmRig {
protected:
    void SetUp() override
    {
        CommFrmRig::SetUp();
        MainFrm().setWindowState(Qt::WindowMinimized);   // as the download road leaves it
    }

    void TearDown() override
    {
        frm.reset();
        DestroyMainFrm();
        CommFrmRig::TearDown();
    }

    QString BigLog() const { return Home() + "/big.dlg"; }

    // The window's log replaced by a copy of the big log, opened as the program opens a
    // log: its check starts now.
    void OpenTheBigLog()
    {
        gv.DB.reset();
        gv.LogLock.reset();
        QFile::remove(BigLog());
        ASSERT_TRUE(QFile::copy(LogThatTakesAWhile(), BigLog()));
        OpenedLog opened = OpenCheckedLog(BigLog());
        gv.LogLock = std::move(opened.lock);
        gv.DB = std::move(opened.db);
    }

    // The download window shown as the program shows it: modal, over the main window.
    void ShowTheWindow()
    {
        frm->setWindowModality(Qt::ApplicationModal);
        frm->show();
    }

    // Runs command; once a write of it waits for the check, tells which window the wait
    // shows over and presses its Cancel. Fails when no write waited.
    QWidget* CancelTheWaitOf(const std::function<void()>& command)
    {
        QWidget* shownOver = nullptr;
        QTimer poll;   // at each turn of the event loop, the wait's own turns included
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QProgressDialog* wait = WriteWaitsForCheck() ? CheckWaitWindow() : nullptr;
            if (!wait)
                return;
            shownOver = wait->parentWidget();
            wait->cancel();
            poll.stop();
        });
        poll.start(0);
        command();
        EXPECT_NE(shownOver, nullptr) << "no write waited";
        return shownOver;
    }

    qint64 Dives() { return Count("Select count(*) from DIVEDATA"); }
};

// The save's first write waits for the check: the wait shows over the download window;
// its Cancel stores nothing and leaves each dive ticked, to save once the check ends.
TEST_F(CommFrmCheckWaitTest, CancelOnTheSavesWaitKeepsTheDives)
{
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    OpenTheBigLog();
    const qint64 before = Dives();
    ShowTheWindow();
    dialogs.ExpectMsg("Error adding new dive.\n" + NotWaitedText(BigLog()));
    EXPECT_EQ(CancelTheWaitOf([&f] { f.Cmd_ItemClick(CmdKey::SaveDives); }), &f);
    EXPECT_EQ(Dives(), before);
    for (const char* dive : {"1", "2", "3"}) {
        SCOPED_TRACE(dive);
        EXPECT_TRUE(f.DivesList->Items(dive).Ticked());
        EXPECT_TRUE(f.DivesList->Items(dive).Enabled());
    }

    WaitAgainForCheck();   // the next command waits for the check to end
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(Dives(), before + 3);
}

// Start stores what it reads (the unit's settings, then the dives), so it waits for the
// check before the device is read, in every transfer mode: the wait shows over the
// download window, and its Cancel reads nothing.
TEST_F(CommFrmCheckWaitTest, TheStartsWaitShowsOverTheDownloadWindow)
{
    struct Road {
        const char* name;
        quint8 mode;
    };
    const Road roads[] = {
        {"the download", DownloadMode},
        {"the settings read", ReadSettingsMode},
        {"the settings write", WriteSettingsMode},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        OpenTheBigLog();
        CommFrm& f = Open(road.mode);
        ShowTheWindow();
        dialogs.ExpectMsg(NotWaitedText(BigLog()));
        EXPECT_EQ(CancelTheWaitOf([&f] { f.Cmd_ItemClick(CmdKey::Start); }), &f);
        EXPECT_TRUE(Keys().empty());
        EXPECT_EQ(f.M.UnitSerialNo, 0);   // the device was not read
        dialogs.VerifyAllUsed();
        frm.reset();
        WaitAgainForCheck();   // the next command
    }
}

} // namespace
} // namespace kvl
