// A write that fails is shown the same way on every road: the road's own message first,
// and beneath it why the write failed, here a full disk.
#include "tests/shell/CommandsTest.h"

#include "dive/AddDiveOption.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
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
        {"delete all dives", {{"Are you sure to want to delete all dives?", MsgAnswer::Yes}},
         "Could not delete all dives.", "Delete all dives", [this] { Tool("DeleteAllDives"); }},
        {"add dive by hand", {}, "Could not initial new manual dive.", "Error",
         [this] {
             AnswerAddDive(LtdPlace::Beginning);
             Tool("AddDive");
         }},
        {"leaving the diver's form", {}, "Could not save the diver's information.", "Error",
         [this] {
             Side("Personal");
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

} // namespace
} // namespace kvl::test
