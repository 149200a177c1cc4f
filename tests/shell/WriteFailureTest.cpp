// A write that fails is shown the same way on every road: the road's own message first,
// and beneath it why the write failed, here a full disk.
#include "tests/shell/CommandsTest.h"

#include "dive/AddDiveOption.h"
#include "people/PersonalFrm.h"
#include "platform/widgets/PropertyGrid.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/LogCheck.h"
#include "tests/support/FileSizeLimit.h"

#include <functional>
#include <utility>
#include <vector>

namespace kvl::test {
namespace {

const char kDiskFull[] = "The disk is full.";

class WriteFailureTest : public CommandsTest {};

TEST_F(WriteFailureTest, EveryRoadShowsItsOwnMessageWithTheCauseBeneath)
{
    const struct {
        const char* name;
        std::vector<std::pair<QString, MsgAnswer>> questions;   // asked before the write
        QString message;                                        // the road's own
        QString title;
        std::function<void()> go;
        QString after = {};   // beneath the cause
    } roads[] = {
        {"delete dive", {{"Are you sure to want to delete dive #1?", MsgAnswer::Yes}}, "Deleting dive error #1.",
         "Error", [this] { Tool("DeleteDive"); }},
        {"add dive by hand", {}, "Could not initial new manual dive.", "Error",
         [this] {
             AnswerAddDive(LtdPlace::Beginning);
             Tool("AddDive");
         }},
        {"leaving the diver's form", {}, "Could not save the diver's information.", "Error",
         [this] {
             Side("Personal");
             PersonalFrm::Instance().PInfo().TypeValue("CITY", "Cozumel");
             Side("Buddies");
             EXPECT_EQ(gv.ActiveFormID, FormCode::Buddies);
         },
         "\nWhat you typed is not saved."},
        {"dive record", {{kSaveQuestion, MsgAnswer::Yes}}, "Data updating error.", "Error",
         [this] {
             Side("Dive");
             EditMemo("O'Neil wreck");
             Tool("NextDive");
         }},
    };
    AddDives(2);
    FailWritesAsOnAFullDisk(*gv.DB);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        for (const auto& [text, answer] : road.questions)
            dialogs.ExpectMsg(text, answer);
        dialogs.ExpectMsg(road.message + '\n' + kDiskFull + road.after);
        road.go();
        dialogs.VerifyAllUsed();
        EXPECT_EQ(dialogs.Messages().back().title, road.title);
        EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
        EXPECT_EQ(Count("DIVEDATA"), 2);
    }
}

// Delete all empties the log on a connection of its own, which a full disk meets as well.
TEST_F(WriteFailureTest, DeleteAllOnAFullDiskSaysItBeneathItsOwnMessage)
{
    AddDives(2);
    ASSERT_TRUE(LogTakesWrites());   // the check is done before the disk fills: its thread stays here
    const QStringList said{"Are you sure to want to delete all dives?",
                           QStringLiteral("Could not delete all dives.\n") + kDiskFull};
    const int result = RunWithFileSizeLimit(4096, [&] {
        dialogs.SetFailureHook([](const QString&) {});   // judged below, by the parent
        dialogs.ExpectMsg(said[0], MsgAnswer::Yes).ExpectMsg(said[1]);
        Tool("DeleteAllDives");
        return (dialogs.MessageTexts() == said ? 1 : 0) + (dialogs.Messages().back().title == "Delete all dives" ? 2 : 0);
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(Count("DIVEDATA"), 2);
}

} // namespace
} // namespace kvl::test
