// A full disk never traps the diver: a form's save that fails for want of room says so
// beneath the form's own message, says that what was typed is not saved, and the road
// the diver took goes on; the exit and the window's close end the program.
#include "tests/shell/MainFrmTest.h"

#include "dive/DiveFrm.h"
#include "people/PersonalFrm.h"
#include "platform/widgets/PropertyGrid.h"
#include "platform/widgets/SmartSideBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "tests/support/FileSizeLimit.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <functional>

namespace kvl::test {
namespace {

const char kFullDiskBeneath[] = "\nThe disk is full.\nWhat you typed is not saved.";
// Small enough that no page of the log can be written, as on a disk with no room left.
constexpr qint64 kNoRoom = 4096;

class FullDiskTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        ASSERT_TRUE(StartUp());
        ASSERT_TRUE(LogTakesWrites());   // the check is done before the disk fills: its thread stays here
    }

    // Runs road on a full disk with the messages answered as given; the bits of what
    // came out right: 1 the messages were those, 2 went on is true.
    int OnAFullDisk(const QStringList& messages, const std::function<void()>& road,
                    const std::function<bool()>& wentOn)
    {
        return RunWithFileSizeLimit(kNoRoom, [&] {
            dialogs.SetFailureHook([](const QString&) {});   // judged below, by the parent
            for (const QString& text : messages)
                dialogs.ExpectMsg(text, text == kBackupQuestion ? MsgAnswer::No : MsgAnswer::OK);
            road();
            return (dialogs.MessageTexts() == messages ? 1 : 0) + (wentOn() ? 2 : 0);
        });
    }
};

TEST_F(FullDiskTest, LeavingTheDiversFormSaysWhatIsNotSavedAndGoesOn)
{
    const QString refused = QStringLiteral("Could not save the diver's information.") + kFullDiskBeneath;
    const struct {
        const char* name;
        const char* typed;   // into the diver's city; none for nothing typed
        QStringList messages;
        std::function<void()> road;
        std::function<bool()> wentOn;
    } cases[] = {
        {"a side-bar item, nothing typed", nullptr, {},   // nothing to write, nothing to say
         [] { MainFrm().SmartBar->Items("Dive").SetSelected(true); },
         [] { return gv.ActiveFormID == FormCode::Dive; }},
        {"a side-bar item", "Cozumel", {refused}, [] { MainFrm().SmartBar->Items("Buddies").SetSelected(true); },
         [] { return gv.ActiveFormID == FormCode::Buddies; }},
        {"Exit", "Cozumel", {refused, kBackupQuestion}, [] { MainFrm().mnuExit_Click(); },
         [] { return MainFrm().ProgramEnded(); }},
        {"the window's close", "Cozumel", {refused, kBackupQuestion},
         [] {
             QCloseEvent close;
             QCoreApplication::sendEvent(&MainFrm(), &close);
         },
         [] { return MainFrm().ProgramEnded(); }},
    };
    // Each road runs in a child of its own: what is typed here stays for the cases after.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed)
            PersonalFrm::Instance().PInfo().TypeValue("CITY", c.typed);
        EXPECT_EQ(OnAFullDisk(c.messages, c.road, c.wentOn), 3);
    }
}

// The dive record asks first; at the exit its answered save ends the program even so.
TEST_F(FullDiskTest, TheExitEndsAfterTheDiveRecordsAnsweredSave)
{
    MainFrm().SmartBar->Items("Dive").SetSelected(true);
    ASSERT_EQ(gv.ActiveFormID, FormCode::Dive);
    emit DiveFrm::Instance().MemoTxt().KeyDown(0);
    DiveFrm::Instance().MemoTxt().SetText("Night dive");
    const int result = RunWithFileSizeLimit(kNoRoom, [this] {
        dialogs.SetFailureHook([](const QString&) {});
        dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes)
            .ExpectMsg(QStringLiteral("Data updating error.") + kFullDiskBeneath)
            .ExpectMsg(kBackupQuestion, MsgAnswer::No);
        MainFrm().mnuExit_Click();
        const QStringList said{"Do you want to save the changes?", QStringLiteral("Data updating error.") + kFullDiskBeneath,
                               kBackupQuestion};
        return (dialogs.MessageTexts() == said ? 1 : 0) + (MainFrm().ProgramEnded() ? 2 : 0);
    });
    EXPECT_EQ(result, 3);
}

} // namespace
} // namespace kvl::test
