// A write that fails is shown the same way on every road: the road's own message first,
// and beneath it why the write failed, here a full disk.
#include "tests/shell/CommandsTest.h"

#include "dive/AddDiveOption.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"

#include <sqlite3.h>

#include <functional>
#include <utility>
#include <vector>

namespace kvl::test {
namespace {

const char kDiskFull[] = "The disk is full.";

void DiskFull(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error_code(context, SQLITE_FULL);
}

// Every write to the open log's tables fails as it does on a full disk; reads go on.
void FillTheDisk()
{
    ASSERT_EQ(sqlite3_create_function(gv.DB->Handle(), "disk_full", 0, SQLITE_UTF8, nullptr, DiskFull, nullptr,
                                      nullptr),
              SQLITE_OK);
    auto tables = gv.DB->OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite%' ;");
    for (; !tables->EOF(); tables->MoveNext()) {
        const QString table = tables->Field("name").ToString();
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            gv.DB->Execute(QStringLiteral("CREATE TEMP TRIGGER \"full_%1_%2\" BEFORE %2 ON main.\"%1\" "
                                          "BEGIN SELECT disk_full(); END ;")
                               .arg(table, QString::fromLatin1(event)));
    }
}

class WriteFailureTest : public CommandsTest {};

TEST_F(WriteFailureTest, EveryRoadShowsItsOwnMessageWithTheCauseBeneath)
{
    const struct {
        const char* name;
        std::vector<std::pair<QString, MsgAnswer>> questions;   // asked before the write
        QString message;                                        // the road's own
        QString title;
        std::function<void()> go;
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
        {"dive record", {{kSaveQuestion, MsgAnswer::Yes}}, "Data updating error.", "Error",
         [this] {
             Side("Dive");
             EditMemo("O'Neil wreck");
             Tool("NextDive");
         }},
    };
    AddDives(2);
    FillTheDisk();
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        for (const auto& [text, answer] : road.questions)
            dialogs.ExpectMsg(text, answer);
        dialogs.ExpectMsg(road.message + '\n' + kDiskFull);
        road.go();
        dialogs.VerifyAllUsed();
        EXPECT_EQ(dialogs.Messages().back().title, road.title);
        EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
        EXPECT_EQ(Count("DIVEDATA"), 2);
    }
}

} // namespace
} // namespace kvl::test
