// A log whose rows are numbered past 32 bits (a hand edit, another tool): its dives
// load, show, take a new dive after them and are deleted like any other.
#include "tests/shell/CommandsTest.h"

#include "dive/DiveFrm.h"
#include "shell/core/DiveCursor.h"
#include "shell/MDI_MainFrm.h"

namespace kvl::test {
namespace {

constexpr RowId kHighId = (RowId{1} << 31) + 1;

// The tables that hold a row for each dive.
const char* const kDiveTables[] = {"DIVEDATA", "DIVE_DC_SETTINGS", "BUDDIES", "CAPTAIN",
                                   "CREWS",    "DIVEDETAILS",      "DIVETYPES", "PHOTOS"};

class HighRowIdTest : public CommandsTest {
protected:
    // Two dives as usual, then a third whose DIVEID is past 32 bits, with a row in
    // every table a dive owns; the list opens on it.
    void OpenOnHighDive()
    {
        AddDives(2);
        AddDive({{"DIVEID", kHighId},
                 {"LIFETIMEDIVENO", 3},
                 {"DIVEDATE", "2009/01/03"},
                 {"DIVETIME", "10:00"},
                 {"MDEPTH", 60},
                 {"DATATYPE", 1},
                 {"MODELID", 6774}});
        for (const char* table : kDiveTables)
            if (QString(table) != "DIVEDATA")
                AddChildRow(table, kHighId);
        OpenLogOn(kHighId);
        Side("Dive");
    }
};

TEST_F(HighRowIdTest, TheDiveLoadsAndShows)
{
    OpenOnHighDive();   // no "Error loading settings."
    EXPECT_EQ(gv.CurrentDiveID, kHighId);
    EXPECT_EQ(DiveFrm::Instance().LoadedDiveID(), kHighId);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 3);
    EXPECT_TRUE(gv.CurrentDiveCaption.startsWith("#3 "));
    Tool("FirstDive");
    ASSERT_TRUE(PickDive(kHighId));
    EXPECT_EQ(DiveFrm::Instance().LoadedDiveID(), kHighId);
}

TEST_F(HighRowIdTest, ADiveAddedAfterItIsShownAndNoTakesItOutAgain)
{
    OpenOnHighDive();
    AnswerAddDive(LtdPlace::End);
    Tool("AddDive");
    const RowId added = gv.DB->Scalar("Select DIVEID from DIVEDATA where DATATYPE = 0").ToLong();
    EXPECT_GT(added, kHighId);
    EXPECT_EQ(gv.CurrentDiveID, added);
    EXPECT_EQ(DiveFrm::Instance().LoadedDiveID(), added);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 4);
    EXPECT_TRUE(gv.IsNewDive);

    dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::No);
    ASSERT_TRUE(PickDive(kHighId));
    EXPECT_EQ(Count("DIVEDATA", added), 0);
    EXPECT_EQ(gv.CurrentDiveID, kHighId);
}

TEST_F(HighRowIdTest, DeletingTheDiveDeletesEveryRowItOwns)
{
    OpenOnHighDive();
    dialogs.ExpectMsg("Are you sure to want to delete dive #3?", MsgAnswer::Yes);
    Tool("DeleteDive");
    for (const char* table : kDiveTables)
        EXPECT_EQ(Count(table, kHighId), 0) << table;
    EXPECT_EQ(Count("DIVEDATA"), 2);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
}

} // namespace
} // namespace kvl::test
