// The profile view on the main window: opened from the side bar, reloaded by each
// step to another dive, refusing a hand-entered dive and coming back from it.
#include "tests/shell/CommandsTest.h"

#include "analysis/DetailsFrm.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Units.h"

namespace kvl::test {
namespace {

class ProfileRoadTest : public CommandsTest {};

TEST_F(ProfileRoadTest, StepsThroughDivesWithTheViewOpen)
{
    AddDives(3);
    gv.DB->Execute("Update DIVEDATA set DATATYPE = 0, MODELID = 0 where LIFETIMEDIVENO = 3");
    Side("Details");
    ASSERT_TRUE(DetailsFrm::Exists());
    DetailsFrm& view = DetailsFrm::Instance();
    EXPECT_EQ(gv.ActiveFormID, FormCode::Details);
    EXPECT_EQ(view.SampleCount, 3);
    EXPECT_EQ(view.CursorIndex, 1);

    Tool("NextDive");
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_EQ(view.SampleCount, 3);
    EXPECT_TRUE(view.isEnabled());

    dialogs.ExpectMsg("There is no dive details available for Manual Entry Dive.");
    Tool("NextDive");
    EXPECT_EQ(gv.CurrentDiveID, IdOf(3));
    EXPECT_FALSE(view.isEnabled());
    EXPECT_EQ(view.SampleCount, 0);

    Tool("PrevDive");
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(view.SampleCount, 3);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Details);
}

// The dive's recorded units become the diver's in memory; on a log that takes no writes
// the units row is not written, the profile is still drawn and the cause is said once.
TEST_F(ProfileRoadTest, AProfileIsDrawnOnALogThatTakesNoWrites)
{
    AddDives(3);
    LoadUnits();   // the units row, as the start-up reads it
    gv.DB->Execute("Update DIVE_DC_SETTINGS set UNITS = 1 where DIVEID = ?", {IdOf(1)});
    gv.DB->Execute("Update DIVE_DC_SETTINGS set UNITS = 0 where DIVEID = ?", {IdOf(2)});
    const db::Value storedUnits = gv.DB->Scalar("Select DEPTH from UNITS_OF_MEASUREMENT");
    gv.DB->GuardWrites([](db::Database& log) { throw db::WriteRefused(DamagedLogText(log.Path())); });
    dialogs.ExpectMsg(DamagedLogText(gv.DB->Path()));
    Side("Details");
    ASSERT_TRUE(DetailsFrm::Exists());
    DetailsFrm& view = DetailsFrm::Instance();
    EXPECT_EQ(gv.ActiveFormID, FormCode::Details);
    EXPECT_EQ(view.SampleCount, 3);
    EXPECT_EQ(gv.UnitDepth, 0);   // metric, as the dive recorded it

    Tool("NextDive");   // imperial again: nothing more is said
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_EQ(view.SampleCount, 3);
    EXPECT_EQ(gv.UnitDepth, 1);
    dialogs.VerifyAllUsed();
    EXPECT_EQ(gv.DB->Scalar("Select DEPTH from UNITS_OF_MEASUREMENT"), storedUnits);
}

} // namespace
} // namespace kvl::test
