// While a write waits for the check of a big log, no command of the window runs, by any
// road: it is refused with a word, the log stays open under the write, and the write
// goes in when the check ends. The wait's Cancel leaves what was typed on the form, and
// at Exit asks whether to end without it.

#include "tests/shell/MainFrmTest.h"

#include "people/PersonalFrm.h"
#include "platform/widgets/PropertyGrid.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"
#include "tests/support/BigLog.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <ostream>

namespace kvl::test {
namespace {

const char kWaitWord[] = "Please wait: the data file is being checked.";
const char kNotSaved[] = "Could not save the diver's information.";
const char kEndUnsaved[] = "The data file is still being checked, and what you changed is saved once the check "
                           "ends. Do you want to end the program without saving it?";

// A log whose check lasts long enough for the commands to come while a write waits;
// made once, copied for each test (a copy is a file never checked).
const QString& BigLogMade()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString made = dir.filePath("Big.dlg");
        MakeBigLog(made, {.dives = 4000, .samplesPerDive = 60});
        return made;
    }();
    return path;
}

class CheckWaitTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        ASSERT_TRUE(QFile::copy(BigLogMade(), BigLog()));
        WriteKvlSetting("LastDiveLog", BigLog());
        ASSERT_TRUE(StartUp());
        ASSERT_EQ(gv.DB->Path(), BigLog());
        ASSERT_EQ(gv.ActiveFormID, FormCode::Personal);
        PersonalFrm::Instance().PInfo().TypeValue("CITY", "Cozumel");
    }

    QString BigLog() const { return Logs() + "/Big.dlg"; }

    QString StoredCity() const
    {
        return db::Database::Open(BigLog())->Scalar("Select CITY from USERINFO where USERTYPE = 1 ;").ToString();
    }

    QString CityOnScreen() const { return PersonalFrm::Instance().PInfo().ValueText("CITY"); }

    void LeaveTheDiversForm() { MainFrm().SmartBar->Items("Dive").SetSelected(true); }

    // Runs inside the wait of the write `write` starts; fails when there was none.
    static void InsideTheWait(const std::function<void()>& inside, const std::function<void()>& write)
    {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] {
            ran = true;
            ASSERT_TRUE(WriteWaitsForCheck()) << "the check ended before the write waited";
            inside();
        });
        write();
        EXPECT_TRUE(ran);
    }

    static void CancelTheWait()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && !progress->wasCanceled())
                return progress->cancel();
        ADD_FAILURE() << "no progress window to cancel";
    }
};

QAction* MenuAction(const QString& text)
{
    for (QAction* menu : MainFrm().menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

// A screen reader's press: the accessible action, which no modal window stops.
void PressAsAReader(QWidget* button)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(CheckWaitTest, NoCommandRunsWhileAWriteWaitsAndTheWriteGoesIn)
{
    struct Road {
        const char* name;
        std::function<void()> command;
    };
    SmartToolBar& bar = *MainFrm().SmartUI1;
    const Road roads[] = {
        {"a timer's tool bar command", [] { MainFrm().SmartUI1_ItemClick("OpenLog"); }},
        {"a reader's press of Open data file", [&bar] { PressAsAReader(bar.widgetForAction(bar.Action("OpenLog"))); }},
        {"a reader's press of Exit", [&bar] { PressAsAReader(bar.widgetForAction(bar.Action("Exit"))); }},
        {"the menu's Open data file", [] { MenuAction("&Open data file")->trigger(); }},
        {"the menu's Exit", [] { MenuAction("&Exit")->trigger(); }},
        {"a side bar item", [] { MainFrm().SmartBar->Items("History").SetSelected(true); }},
        {"the dives listing", [&bar] { bar.DropDown("LTD"); }},
        {"the window's close", [] { EXPECT_FALSE(MainFrm().close()); }},
    };
    InsideTheWait(
        [&] {
            for (const Road& road : roads) {
                SCOPED_TRACE(road.name);
                MainFrm().statusBar()->clearMessage();
                road.command();
                EXPECT_EQ(MainFrm().statusBar()->currentMessage(), kWaitWord);
                EXPECT_TRUE(WriteWaitsForCheck());
            }
        },
        [this] { LeaveTheDiversForm(); });
    EXPECT_TRUE(dialogs.Prompts().empty()) << "nothing was asked or said as failed";
    EXPECT_FALSE(MainFrm().ProgramEnded());
    ASSERT_TRUE(gv.DB && gv.DB->IsOpen());
    EXPECT_EQ(gv.DB->Path(), BigLog());
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_EQ(StoredCity(), "Cozumel");
    // The wait over, commands run again.
    MainFrm().SmartBar->Items("Personal").SetSelected(true);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
}

// Cancel: the save is not made, the form stays with what was typed and says it was not
// saved; the next command's save waits again and goes in.
TEST_F(CheckWaitTest, CancelKeepsTheTypedValueOnTheFormUnsaved)
{
    const QString before = StoredCity();
    dialogs.ExpectMsg(QString(kNotSaved) + "\n" + NotWaitedText(BigLog()));
    InsideTheWait(&CancelTheWait, [this] { LeaveTheDiversForm(); });
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    EXPECT_EQ(CityOnScreen(), "Cozumel");
    EXPECT_EQ(StoredCity(), before);
    EXPECT_FALSE(MainFrm().ProgramEnded());

    LeaveTheDiversForm();
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_EQ(StoredCity(), "Cozumel");
}

struct ExitCase {
    const char* name;
    bool byClose;        // the window's close, else Exit
    MsgAnswer answer;    // to whether to end without saving
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckWaitExitTest : public CheckWaitTest, public ::testing::WithParamInterface<ExitCase> {};

// Cancel of the wait of Exit's own save, or of the window's close: asked whether to end
// without saving, Yes ends with nothing written, No waits on and saves.
TEST_P(CheckWaitExitTest, CancelAsksWhetherToEndWithoutSaving)
{
    const ExitCase& c = GetParam();
    const QString before = StoredCity();
    dialogs.ExpectMsg(kEndUnsaved, c.answer);
    if (c.answer == MsgAnswer::Yes)
        dialogs.ExpectMsg(QString(kNotSaved) + "\n" + NotWaitedText(BigLog()));
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    InsideTheWait(&CancelTheWait, [&c] {
        if (c.byClose)
            MainFrm().close();
        else
            MainFrm().mnuExit_Click();
    });
    EXPECT_TRUE(MainFrm().ProgramEnded());
    EXPECT_FALSE(gv.DB && gv.DB->IsOpen());
    EXPECT_EQ(StoredCity(), c.answer == MsgAnswer::Yes ? before : QString("Cozumel"));
}

INSTANTIATE_TEST_SUITE_P(Roads, CheckWaitExitTest,
                         ::testing::Values(ExitCase{"ExitYes", false, MsgAnswer::Yes},
                                           ExitCase{"CloseYes", true, MsgAnswer::Yes},
                                           ExitCase{"ExitNo", false, MsgAnswer::No},
                                           ExitCase{"CloseNo", true, MsgAnswer::No}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kvl::test
