/*
 * Tests for the navigation-leg editor. CheckLegButton takes a button press, its three entry texts
 * (leg number, heading, count-down time) and the current leg count. It returns a LegRequest that
 * either carries a refusal message or names which write to make and on which leg. WriteLegRequest
 * then applies that request to the DC_NAV table. Table-driven cases pin down validation; a fixture
 * backed by a fresh log database checks the stored legs after inserts, deletes, updates, failures
 * and copies.
 */
#include "settings/core/NavLegs.h"
#include "shell/core/Lookups.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

namespace kvl::settings {
namespace {

// Number of legs the LegStore fixture puts in the edited set before each test, with headings 10,
// 20 and 30.
constexpr int ThreeLegs = 3;

// Expected refusal texts; the rows using these leave the title at its default, so they also check
// that the refusal title is "Navigation Leg Setting".
const char* const LegMsg = "Invalid leg number. Please enter leg number from 1 to 99.";
const char* const HeadingMsg = "Invalid heading. Please enter heading from 0 to 360.";
const char* const CdtMsg = "Invalid count down time (CDT). Please enter CDT in 'h:mm:ss' format (9:59:59 max).";
const char* const NoLegMsg = "Leg number does not exist.";

// One validation case: the inputs to CheckLegButton and the refusal text, write kind and target
// leg it must produce.
struct CheckCase {
    const char* name;
    LegButton button;
    LegEntries entries;
    int legCount;
    LegWrite write;
    const char* message;   // "" when none
    // Compared only when message is non-empty, since a request with no refusal has no title to
    // check.
    const char* title = "Navigation Leg Setting";
    // Target leg expected in the request; ignored when write is Nothing.
    int leg = 0;
};

class LegChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LegChecks, RefuseOrAskForTheRightWrite)
{
    const CheckCase& c = GetParam();
    // legCount is passed in rather than read, so these cases need no database.
    const LegRequest r = CheckLegButton(c.button, c.entries, c.legCount);
    EXPECT_EQ(r.refusal.text, c.message);
    // A non-empty expected message means a refusal, and only then is its title checked.
    if (*c.message) {
        EXPECT_EQ(r.refusal.title, c.title);
    }
    EXPECT_EQ(r.write, c.write);
    // The leg number only means something when a write is requested.
    if (c.write != LegWrite::Nothing) {
        EXPECT_EQ(r.leg, c.leg);
    }
}

// Worked rows: Add targets the leg after the last (3 legs give leg 4, none give leg 1) and ignores
// the typed leg number. Insert at leg 7 of 3 becomes an add at leg 4, and "2.5" rounds to leg 2.
// An Add with zero time or all-empty entries, and an Update with no legs, yield Nothing with no
// message. An empty heading is refused rather than read as 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, LegChecks,
    ::testing::Values(
        CheckCase{"AddIntoEmpty", LegButton::Add, {"", "90", "1:30:00"}, 0, LegWrite::AddAtEnd, "", "", 1},
        CheckCase{"AddIgnoresTheLegNumber", LegButton::Add, {"0", "90", "1:30:00"}, 3, LegWrite::AddAtEnd, "", "", 4},
        CheckCase{"AddWithZeroTimeDoesNothing", LegButton::Add, {"", "90", "0:00:00"}, 3, LegWrite::Nothing, ""},
        CheckCase{"AddAllEmptyDoesNothing", LegButton::Add, {"", "", ""}, 3, LegWrite::Nothing, ""},
        CheckCase{"InsertWithZeroTime", LegButton::Insert, {"2", "90", "0:00:00"}, 3, LegWrite::InsertAt, "", "", 2},
        CheckCase{"InsertBeyondTheEndAdds", LegButton::Insert, {"7", "90", "0:01:00"}, 3, LegWrite::AddAtEnd, "", "",
                  4},
        CheckCase{"DeleteAllEmpty", LegButton::Delete, {"", "", ""}, 3, LegWrite::Nothing,
                  "Please enter the leg number to delete.", "Delete Navigation Leg"},
        CheckCase{"Delete2", LegButton::Delete, {"2", "", ""}, 3, LegWrite::DeleteAt, "", "", 2},
        CheckCase{"Delete5", LegButton::Delete, {"5", "", ""}, 3, LegWrite::Nothing, NoLegMsg,
                  "Delete Navigation Leg"},
        CheckCase{"Update5", LegButton::Update, {"5", "10", "0:01:00"}, 3, LegWrite::Nothing, NoLegMsg,
                  "Update Navigation Leg"},
        CheckCase{"UpdateWithNoLegs", LegButton::Update, {"1", "10", "0:01:00"}, 0, LegWrite::Nothing, ""},
        CheckCase{"Leg0Insert", LegButton::Insert, {"0", "10", ""}, 3, LegWrite::Nothing, LegMsg},
        CheckCase{"Leg0Delete", LegButton::Delete, {"0", "", "0:01:00"}, 3, LegWrite::Nothing, LegMsg},
        CheckCase{"Leg100Update", LegButton::Update, {"100", "10", "0:01:00"}, 3, LegWrite::Nothing, LegMsg},
        CheckCase{"HugeLeg", LegButton::Delete, {"99999999999", "", ""}, 3, LegWrite::Nothing, LegMsg},
        CheckCase{"Heading361", LegButton::Add, {"", "361", "0:01:00"}, 3, LegWrite::Nothing, HeadingMsg},
        CheckCase{"HeadingMinus1", LegButton::Insert, {"1", "-1", "0:01:00"}, 3, LegWrite::Nothing, HeadingMsg},
        CheckCase{"NoHeadingIsNotNorth", LegButton::Update, {"1", "", "0:01:00"}, 3, LegWrite::Nothing, HeadingMsg},
        CheckCase{"HeadingZeroIsNorth", LegButton::Update, {"1", "0", "0:01:00"}, 3, LegWrite::UpdateAt, "", "", 1},
        CheckCase{"Cdt10Hours", LegButton::Add, {"", "10", "10:00:00"}, 3, LegWrite::Nothing, CdtMsg},
        CheckCase{"Cdt60Minutes", LegButton::Insert, {"1", "10", "1:60:00"}, 3, LegWrite::Nothing, CdtMsg},
        CheckCase{"Cdt60Seconds", LegButton::Update, {"1", "10", "1:00:60"}, 3, LegWrite::Nothing, CdtMsg},
        CheckCase{"CdtWithoutColons", LegButton::Add, {"", "10", "130"}, 3, LegWrite::Nothing, CdtMsg},
        CheckCase{"LegHalfRoundsToEven", LegButton::Delete, {"2.5", "", ""}, 3, LegWrite::DeleteAt, "", "", 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LegGrid, RowsShowTheLegAsTheGridListsIt)
{
    // 5400 seconds shows as 01:30:00 and the heading gets a degree sign; the two trailing values
    // print as given.
    EXPECT_EQ(LegGridRow({1, 90, 5400, 0, -1}), QString("1\t90\u00B0\t01:30:00\t0\t-1"));
    // 35999 seconds is 09:59:59, the largest count-down time the checks accept; null values in the
    // last two places print as 0.
    EXPECT_EQ(LegGridRow({12, 0, 35999, db::Value(), db::Value()}), QString("12\t0\u00B0\t09:59:59\t0\t0"));
    EXPECT_EQ(QString(LegGridColumnOf(LegColumn).name), "LEG #");
    EXPECT_EQ(QString(LegGridColumnOf(CdtColumn).caption), "Count Down Time (CDT)");
    // "Leg" names no button and maps to the Count value.
    EXPECT_EQ(LegButtonOfKey("Leg"), LegButton::Count);
    EXPECT_EQ(LegButtonOfKey("Insert"), LegButton::Insert);
}

// Fixture holding a fresh log database whose edited set (serial -1) for the served model has three
// legs.
class LegStore : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        const QString path = Home() + "/log.dlg";
        ASSERT_TRUE(test::MakeFreshLog(path));
        db = db::Database::Open(path);
        // Legs 1 to 3 get headings 10, 20 and 30, so Legs() starts as 1:10, 2:20, 3:30.
        for (int leg = 1; leg <= ThreeLegs; ++leg)
            Insert(-1, leg, leg * 10);
    }
    // Adds a DC_NAV row for any serial with a 60-second CDT; serial -1 is the set EditedLegs
    // reads.
    void Insert(qint32 serial, int leg, int heading, int audible = 0)
    {
        db->Execute("Insert into DC_NAV (DCID, DCSERIALNO, LEGNO, HEADING, CDT, AUDIBLEALARM) values (?, ?, ?, ?, 60, ?)",
                    {kServedModel, serial, leg, heading, audible});
    }
    // "LEGNO:HEADING" of each edited leg, in order.
    QStringList Legs()
    {
        QStringList legs;
        for (const NavLegRow& leg : EditedLegs(*db, kServedModel))
            legs << leg.LEGNO.ToString() + ":" + leg.HEADING.ToString();
        return legs;
    }
    // Checks and writes a press as the form would, taking legCount from the stored legs; the check
    // is expected to pass, so any refusal text is printed with the failure.
    FormMessage Run(LegButton button, LegEntries entries)
    {
        const LegRequest r = CheckLegButton(button, entries, static_cast<int>(EditedLegs(*db, kServedModel).size()));
        EXPECT_TRUE(r.refusal.text.isEmpty()) << r.refusal.text.toStdString();
        return WriteLegRequest(*db, kServedModel, r);
    }
    std::unique_ptr<db::Database> db;
};

TEST_F(LegStore, InsertShiftsTheLaterLegsAndShowsTheNewOne)
{
    const LegRequest r = CheckLegButton(LegButton::Insert, {"2", "99", "0:01:00"}, ThreeLegs);
    EXPECT_TRUE(WriteLegRequest(*db, kServedModel, r).text.isEmpty());
    // The old legs 2 and 3 move up to 3 and 4 and keep their headings.
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:99", "3:20", "4:30"}));
    // The new leg 2 sits at zero-based grid row 1, which is where the grid is placed after the
    // insert.
    EXPECT_EQ(LegGridRowToShow(EditedLegs(*db, kServedModel), r.navAction, r.focusLeg), 1);
}

TEST_F(LegStore, InsertBeyondTheEndAddsTheLastLeg)
{
    // Leg 7 is past the end of three legs, so the new leg is appended as leg 4.
    Run(LegButton::Insert, {"7", "99", "0:01:00"});
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:20", "3:30", "4:99"}));
}

TEST_F(LegStore, DeleteRenumbersAndUpdateChangesOneLeg)
{
    Run(LegButton::Delete, {"2", "", ""});
    // After deleting leg 2, the old leg 3 is renumbered to 2 and keeps its heading of 30.
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:30"}));
    Run(LegButton::Update, {"2", "45", "0:02:00"});
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:45"}));
    // The update also stored the CDT: 0:02:00 is 120 seconds.
    EXPECT_EQ(db->Scalar("Select CDT from DC_NAV where DCID = ? and DCSERIALNO = -1 and LEGNO = 2", {kServedModel}).ToLong(),
              120);
}

TEST_F(LegStore, AFailedStepKeepsTheLegsAndNamesTheButton)
{
    // Every insert into DC_NAV now aborts.
    db->Execute("CREATE TRIGGER no_add BEFORE INSERT ON DC_NAV BEGIN SELECT RAISE(ABORT, 'full'); END");
    // The check still passes; the failure comes back from WriteLegRequest as an error message
    // rather than a throw.
    const FormMessage m = Run(LegButton::Insert, {"2", "99", "0:01:00"});
    EXPECT_EQ(m.text, "Could not insert Navigation Leg.");
    EXPECT_EQ(m.title, "Error");
    // The failed insert left the legs and their numbers as they were.
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:20", "3:30"}));
    // The failure message names the button that was pressed.
    EXPECT_EQ(Run(LegButton::Add, {"", "99", "0:01:00"}).text, "Could not add Navigation Leg.");

    // This trigger leaves the delete itself alone but aborts renumbering leg 3 to 2.
    db->Execute("CREATE TRIGGER no_renumber BEFORE UPDATE ON DC_NAV WHEN NEW.LEGNO = 2 "
                "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_EQ(Run(LegButton::Delete, {"2", "", ""}).text, "Could not delete Navigation Leg.");
    // Deleting leg 2 was undone along with the failed renumber, so the delete and the renumbering
    // succeed or fail together.
    EXPECT_EQ(Legs(), (QStringList{"1:10", "2:20", "3:30"}));
}

TEST_F(LegStore, ChoosingAUnitCopiesItsLegsWithTheirAlarms)
{
    // Unit 3310 gets four legs with headings 101 to 104; odd legs have an audible alarm of -1,
    // even legs 0.
    for (int leg = 1; leg <= 4; ++leg)
        Insert(3310, leg, 100 + leg, leg % 2 ? -1 : 0);
    // A leg of another unit, which must not be copied.
    Insert(1207, 1, 7);
    // Replaces the edited set's three legs with unit 3310's legs.
    CopyUnitLegs(*db, kServedModel, 3310);
    EXPECT_EQ(Legs(), (QStringList{"1:101", "2:102", "3:103", "4:104"}));
    // Alarms come across per leg: leg 1 keeps -1 and leg 2 keeps 0.
    EXPECT_EQ(EditedLegs(*db, kServedModel)[0].AUDIBLEALARM.ToLong(), -1);
    EXPECT_EQ(EditedLegs(*db, kServedModel)[1].AUDIBLEALARM.ToLong(), 0);
    // The unit's own four legs stay in place after the copy.
    EXPECT_EQ(db->Scalar("Select count(*) from DC_NAV where DCID = ? and DCSERIALNO = 3310", {kServedModel}).ToLong(), 4);
}

TEST_F(LegStore, TheGridIsPlacedByTheLastAction)
{
    const auto legs = EditedLegs(*db, kServedModel);
    // Rows are zero-based: the first leg is row 0 and, with three legs, the last is row 2.
    EXPECT_EQ(LegGridRowToShow(legs, NavShowFirst, 0), 0);
    EXPECT_EQ(LegGridRowToShow(legs, NavShowLast, 0), 2);
    EXPECT_EQ(LegGridRowToShow(legs, NavShowFocusLeg, 3), 2);
    // A focus leg past the end is placed at the last row.
    EXPECT_EQ(LegGridRowToShow(legs, NavShowFocusLeg, 9), 2);
    // With no legs there is no row to show, which is signalled by -1.
    EXPECT_EQ(LegGridRowToShow({}, NavShowLast, 0), -1);
}

} // namespace
} // namespace kvl::settings
