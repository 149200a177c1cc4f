// A write that fails in the middle of a road that already wrote says what was written.
#include "tests/shell/CommandsTest.h"

#include "shell/MDI_MainFrm.h"

#include <sqlite3.h>

namespace kvl::test {
namespace {

// Fails each call as a write onto a full disk would.
void FailLikeAFullDisk(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error_code(context, SQLITE_FULL);
}

class WrittenThenFailedTest : public CommandsTest {
protected:
    // Every later change of a lifetime number fails as on a full disk.
    void NumbersFail()
    {
        ASSERT_EQ(sqlite3_create_function(gv.DB->Handle(), "fail_like_a_full_disk", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                          nullptr, FailLikeAFullDisk, nullptr, nullptr),
                  SQLITE_OK);
        gv.DB->Execute("CREATE TEMP TRIGGER NUMBERS_FAIL BEFORE UPDATE OF LIFETIMEDIVENO ON main.DIVEDATA "
                       "BEGIN SELECT fail_like_a_full_disk(); END");
    }
};

// The dive is deleted; the numbers after it cannot close up: one message says both.
TEST_F(WrittenThenFailedTest, ADeletedDiveWhoseFollowersKeepTheirNumbersSaysSo)
{
    AddDives(3);
    const qint64 second = IdOf(2);
    OpenLogOn(second);
    Side("Dive");
    NumbersFail();
    dialogs.ExpectMsg("Are you sure to want to delete dive #2?", MsgAnswer::Yes)
        .ExpectMsg("Dive #2 was deleted, but the lifetime dive numbers after it were not closed up.\n"
                   "The disk is full.");
    EXPECT_NO_THROW(Tool("DeleteDive"));
    dialogs.VerifyAllUsed();
    EXPECT_EQ(Count("DIVEDATA", second), 0);
    EXPECT_EQ(Count("DIVEDATA"), 2);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

} // namespace
} // namespace kvl::test
