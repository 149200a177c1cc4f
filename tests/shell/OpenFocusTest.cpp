// The keyboard after the log-file commands: the window is active again and the shown
// form has the focus on its first box, however the command's dialogs went.
#include "tests/shell/MainFrmTest.h"

#include "forms/ChildForm.h"
#include "people/PersonalFrm.h"
#include "platform/widgets/SmartSideBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/KeyPresses.h"

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QFile>
#include <QListView>
#include <QWindow>

#include <functional>

namespace kvl::test {
namespace {

// How the window system takes the keyboard from a closing dialog.
enum class Handback {
    NoWindow,             // to no window at all, as a bare X server does
    WhilePopupIsOpen,     // to the main window while the dialog's completer list is still open
};

// The scripted answers, each given from a real window that is active while it is up, as
// the program's own dialogs are.
class WindowedDialogs : public Dialogs {
public:
    explicit WindowedDialogs(Dialogs& answers) : answers_(answers) {}

    MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     MsgDefault defaultButton, MsgEscape escape) override
    {
        ComeAndGo();
        return answers_.MsgBox(text, buttons, icon, title, defaultButton, escape);
    }
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        ComeAndGo();
        return answers_.InputBox(prompt, title, defaultText);
    }
    QString OpenFile(const FileDialogRequest& request) override
    {
        ComeAndGo();
        return answers_.OpenFile(request);
    }
    QString SaveFile(const FileDialogRequest& request) override
    {
        ComeAndGo();
        return answers_.SaveFile(request);
    }

    Handback handback = Handback::NoWindow;

private:
    void ComeAndGo() const
    {
        QDialog box(QApplication::activeWindow());
        ShowActive(box);
        if (handback == Handback::NoWindow) {
            box.hide();
            return;
        }
        auto* completions = new QListView(&box);
        completions->setWindowFlags(Qt::Popup);
        completions->show();
        box.hide();
        MainFrm().windowHandle()->requestActivate();
        EventsUntil([] { return QGuiApplication::focusWindow() == MainFrm().windowHandle(); });
    }

    Dialogs& answers_;
};

class OpenFocusTest : public MainFrmTest, public ::testing::WithParamInterface<Handback> {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        ASSERT_TRUE(StartUp());
        ASSERT_TRUE(ShowActive(MainFrm()));
        ASSERT_TRUE(Focused());
        firstBox_ = Focused()->accessibleName();
        windowed_.handback = GetParam();
        InstallDialogs(&windowed_);
    }
    QString CopyOfSample(const QString& name)
    {
        const QString path = Logs() + "/" + name;
        QFile::copy(SampleLog(), path);
        return path;
    }
    QString Backup()
    {
        const QString path = Home() + "/Backup/Sample.bak";
        QFile::copy(SampleLog(), path);
        return path;
    }

    QString firstBox_;   // the name of the diver's form's first box, which has the focus at start-up
    WindowedDialogs windowed_{dialogs};
};

// A command that was carried out leaves the keys on the shown form's first box; one the
// user cancelled gives them back where they were (here, the side bar's item).
TEST_P(OpenFocusTest, EveryLogCommandLeavesTheFocusOnTheFirstBoxOfTheShownFormUnlessCancelled)
{
    const std::vector<std::pair<const char*, std::function<void()>>> roads{
        {"another log",
         [this] {
             dialogs.ExpectOpenFile(CopyOfSample("Other.dlg"));
             MainFrm().OpenDiveLog();
         }},
        {"the log in use again",
         [this] {
             dialogs.ExpectOpenFile(gv.LogFilePath);
             MainFrm().OpenDiveLog();
         }},
        {"an open refused",
         [this] {
             const QString garbage = WriteFile("Logs/Garbage.dlg", QByteArray(2048, '\x7f'));
             dialogs.ExpectOpenFile(garbage).ExpectMsg(
                 "\"" + garbage + "\" is damaged or is not a dive log, so it was not opened.");
             MainFrm().OpenDiveLog();
         }},
        {"an open cancelled",
         [this] {
             dialogs.ExpectOpenFile("");
             MainFrm().OpenDiveLog();
         }},
        {"a new log cancelled",
         [this] {
             dialogs.ExpectInput("Enter your desired Dive Log file name:", "");
             MainFrm().CreateNewDiveLog();
         }},
        {"a restore cancelled",
         [this] {
             dialogs.ExpectOpenFile("");
             MainFrm().RestoreDiveLog();
         }},
        {"a new log",
         [this] {
             dialogs.ExpectInput("Enter your desired Dive Log file name:", "Fresh")
                 .ExpectInput("Enter your full name:", "Fresh Diver");
             MainFrm().CreateNewDiveLog();
         }},
        {"a restore",
         [this] {
             const QString target = Logs() + "/Restored.dlg";
             dialogs.ExpectOpenFile(Backup())
                 .ExpectSaveFile(target)
                 .ExpectMsg("Your backup file has been restored to: " + target);
             MainFrm().RestoreDiveLog();
         }},
    };
    for (const auto& [road, run] : roads) {
        SCOPED_TRACE(road);
        QWidget* before = MainFrm().SmartBar->Button("Personal");
        before->setFocus();   // where the keys were before the command
        run();
        dialogs.VerifyAllUsed();
        ASSERT_TRUE(EventsUntil([] { return QApplication::activeWindow() == &MainFrm(); }));
        QWidget* focused = Focused();
        ASSERT_TRUE(focused);
        EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
        if (QString(road).endsWith("cancelled")) {
            EXPECT_EQ(focused, before);
            continue;
        }
        EXPECT_TRUE(PersonalFrm::Instance().isAncestorOf(focused)) << focused->metaObject()->className();
        EXPECT_EQ(focused->accessibleName(), firstBox_);
    }
}

INSTANTIATE_TEST_SUITE_P(Handbacks, OpenFocusTest, ::testing::Values(Handback::NoWindow, Handback::WhilePopupIsOpen),
                         [](const ::testing::TestParamInfo<Handback>& handback) {
                             return handback.param == Handback::NoWindow ? "ToNoWindow" : "WhilePopupIsOpen";
                         });

} // namespace
} // namespace kvl::test
