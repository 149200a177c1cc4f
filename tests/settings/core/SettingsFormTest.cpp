/*
 * Tests for the settings form's logic without a window. They cover the fixed item lists of each
 * choice box and how stored values map to and from box positions, and how ShowSettingsRow turns a
 * DC_SETTINGS row into positions, ticks and flag bits. They also check how EditedSettingsRow
 * builds a row back from what the form shows, how DeviceClockTexts forms the date and time for the
 * device, and how SaveEditedSet writes the edited row and leg alarms as one unit. ChoicesShownFor
 * joins the show and save paths so a round trip can be checked.
 */
#include "settings/core/SettingsForm.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

namespace kvl::settings {
namespace {

// True when the first box of the given option pair is ticked; box0Ticked is indexed by the pair's
// enum value.
bool Box0(const ShownSettings& shown, OptionPair pair) { return shown.box0Ticked[size_t(pair)]; }

TEST(SettingsFormItems, ChoiceBoxesListTheirItemsExactly)
{
    const QStringList feet = MaxDepthItems(false);
    const QStringList metres = MaxDepthItems(true);
    // There are 41 positions in both units, and the same position stands for the same depth, so
    // the two lists line up item by item.
    ASSERT_EQ(feet.size(), 41);
    ASSERT_EQ(metres.size(), 41);
    EXPECT_EQ(feet.mid(0, 5), (QStringList{"20 FT", "23 FT", "26 FT", "30 FT", "40 FT"}));
    EXPECT_EQ(feet.last(), "400 FT");
    EXPECT_EQ(metres.mid(0, 5), (QStringList{"6 M", "7 M", "8 M", "9 M", "12 M"}));
    EXPECT_EQ(metres.last(), "120 M");
    EXPECT_EQ(EdtHourItems(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(EdtMinuteItems(),
              (QStringList{"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
    // 21 items, from "00" to "20".
    EXPECT_EQ(DtrItems().size(), 21);
    EXPECT_EQ(DtrItems().first(), "00");
    EXPECT_EQ(DtrItems().last(), "20");
    EXPECT_EQ(Po2Items(), (QStringList{"1.20", "1.30", "1.40", "1.50", "1.60"}));
    EXPECT_EQ(BacklightItems(), (QStringList{"0", "5", "10"}));
    // The served model lists four time intervals, then three depth intervals whose texts follow
    // the unit choice.
    EXPECT_EQ(SampleRateItems(kServedModel, false),
              (QStringList{"2  Secs", "15 Secs", "30 Secs", "60 Secs", "2  FT", "5  FT", "10 FT"}));
    EXPECT_EQ(SampleRateItems(kServedModel, true),
              (QStringList{"2  Secs", "15 Secs", "30 Secs", "60 Secs", "0.5 M", "1.5 M", "3.0 M"}));
    // Model 17 gets an empty list.
    EXPECT_TRUE(SampleRateItems(17, false).isEmpty());
}

TEST(SettingsFormItems, DepthPositionsStandForTheSameFeetInEitherUnits)
{
    // Positions map to feet: position 2 is 26 ft and position 40 is 400 ft.
    EXPECT_EQ(MaxDepthOfPosition(2), 26);
    EXPECT_EQ(MaxDepthOfPosition(3), 30);
    EXPECT_EQ(MaxDepthOfPosition(40), 400);
    // 130 ft is position 13, which shows in metres as "39 M".
    EXPECT_EQ(MaxDepthPosition(130), 13);
    EXPECT_EQ(MaxDepthItems(true)[13], "39 M");
    // 23 ft is position 1. 10 ft lies below the first item and still gives position 0, while 500
    // ft lies above the last and gives -1, meaning no selection.
    EXPECT_EQ(MaxDepthPosition(23), 1);
    EXPECT_EQ(MaxDepthPosition(10), 0);
    EXPECT_EQ(MaxDepthPosition(500), -1);
    // Position 2 is "1.40", stored in hundredths as 140.
    EXPECT_EQ(Po2OfPosition(2), 140);
    // Hour position 1 and minute position 6 ("30") give 130, that is hours times 100 plus minutes.
    EXPECT_EQ(EdtOfPositions(1, 6), 130);
}

TEST(SettingsFormItems, ElapsedDiveTimeStaysBetweenTenMinutesAndNineHours)
{
    // Picking 9 hours resets the minutes to "00", so the time stays at most 9:00; below 9 hours
    // the minutes are kept.
    EXPECT_EQ(EdtMinuteAfterPick("9", "30"), "00");
    EXPECT_EQ(EdtMinuteAfterPick("8", "30"), "30");
    // Leaving the minute box at 0 hours raises minutes below 10 to "10"; with an hour set, "05" is
    // kept.
    EXPECT_EQ(EdtMinuteAfterLeaving("0", "05"), "10");
    EXPECT_EQ(EdtMinuteAfterLeaving("1", "05"), "05");
}

struct ShowCase {
    const char* name;
    // Lists only the columns the case cares about.
    SettingsValues row;
    std::function<void(const ShownSettings&)> check;
};

class ShowRow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowRow, SelectsAsTheRowSays) { GetParam().check(ShowSettingsRow(GetParam().row)); }

// Worked rows: MAXDEPTH 10 selects position 0 and raises the field to 20, and DTR 25 selects the
// last item. BACKLIGHT 7 selects position 1 ("5"), while DIVESAMPLE 9 and MAXDEPTH 500 select
// nothing. EDT 5 is hour 0, minute "05". RECEIVER and CHRONO at 1 tick their first box, but
// ASCENT, UNITS and HOUR at 1 leave it clear, and ALTTIME 0 ticks it. Null columns read as 0.
INSTANTIATE_TEST_SUITE_P(
    Display, ShowRow,
    ::testing::Values(
        ShowCase{"MaxDepth130", {{"MAXDEPTH", 130}}, [](auto& s) { EXPECT_EQ(s.depthPosition, 13); }},
        ShowCase{"MaxDepth10CountsAs20", {{"MAXDEPTH", 10}},
                 [](auto& s) {
                     EXPECT_EQ(s.depthPosition, 0);
                     EXPECT_EQ(s.fields.MAXDEPTH, 20);
                 }},
        ShowCase{"MaxDepth500NoSelection", {{"MAXDEPTH", 500}}, [](auto& s) { EXPECT_EQ(s.depthPosition, -1); }},
        ShowCase{"Edt130", {{"EDT", 130}},
                 [](auto& s) {
                     EXPECT_EQ(s.edtHourPosition, 1);
                     EXPECT_EQ(s.edtMinutePosition, 6);
                 }},
        ShowCase{"Edt5", {{"EDT", 5}},
                 [](auto& s) {
                     EXPECT_EQ(s.edtHourPosition, 0);
                     EXPECT_EQ(s.edtMinutePosition, 1);
                 }},
        ShowCase{"Po2100", {{"PO2", 100}}, [](auto& s) { EXPECT_EQ(s.po2Position, 0); }},
        ShowCase{"Dtr25", {{"DTR", 25}}, [](auto& s) { EXPECT_EQ(s.dtrPosition, 20); }},
        ShowCase{"Backlight7", {{"BACKLIGHT", 7}}, [](auto& s) { EXPECT_EQ(s.backlightPosition, 1); }},
        ShowCase{"DiveSample9NoSelection", {{"DIVESAMPLE", 9}}, [](auto& s) { EXPECT_EQ(s.samplePosition, -1); }},
        ShowCase{"Receiver1StillOn", {{"RECEIVER", 1}},
                 [](auto& s) { EXPECT_TRUE(Box0(s, OptionPair::Receiver)); }},
        ShowCase{"Chrono1", {{"CHRONO", 1}, {"ASCENT", 1}},
                 [](auto& s) {
                     EXPECT_TRUE(Box0(s, OptionPair::CHRONO));
                     EXPECT_FALSE(Box0(s, OptionPair::ASC));
                     EXPECT_EQ(s.flagBits2[Bits2Chrono], 1);
                 }},
        ShowCase{"AltTime0Velk", {{"ALTTIME", 0}}, [](auto& s) { EXPECT_TRUE(Box0(s, OptionPair::ASCSCALE)); }},
        ShowCase{"AltTime1Standard", {{"ALTTIME", 1}},
                 [](auto& s) { EXPECT_FALSE(Box0(s, OptionPair::ASCSCALE)); }},
        ShowCase{"Units1Metric", {{"UNITS", 1}, {"HOUR", 1}},
                 [](auto& s) {
                     EXPECT_FALSE(Box0(s, OptionPair::Unit));
                     EXPECT_FALSE(Box0(s, OptionPair::Hour));
                     EXPECT_EQ(s.flagBits1[Bits1Units], 1);
                 }},
        ShowCase{"NullColumnsReadAsZero",
                 {{"MAXDEPTH", db::Value()}, {"EDT", db::Value()}, {"PO2", db::Value()}, {"HOUR", db::Value()}},
                 [](auto& s) {
                     EXPECT_EQ(s.depthPosition, 0);
                     EXPECT_EQ(s.edtHourPosition, 0);
                     EXPECT_EQ(s.po2Position, 0);
                     EXPECT_TRUE(Box0(s, OptionPair::Hour));
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

// The choices the form shows for a row, as the save reads them back.
EditedChoices ChoicesShownFor(const SettingsValues& row)
{
    const ShownSettings shown = ShowSettingsRow(row);
    EditedChoices c;
    c.fields = shown.fields;
    c.box0Ticked = shown.box0Ticked;
    // maxDepth comes from the field, not the position, so a depth the show step raised (10 to 20)
    // is the one saved.
    c.maxDepth = shown.fields.MAXDEPTH;
    // QStringList::value returns an empty string for an out-of-range position, including -1, so a
    // box with no selection hands the save empty text.
    c.edtHourText = EdtHourItems().value(shown.edtHourPosition);
    c.edtMinuteText = EdtMinuteItems().value(shown.edtMinutePosition);
    c.dtrText = DtrItems().value(shown.dtrPosition);
    c.po2Text = Po2Items().value(shown.po2Position);
    c.backlightPosition = shown.backlightPosition;
    c.samplePosition = shown.samplePosition;
    return c;
}

TEST(SettingsFormSave, ARowShownAndSavedComesBackTheSame)
{
    const SettingsValues row = {{"UNITS", 1},  {"WATER", 1},   {"HOUR", 1},       {"AUDIBLEALARM", 1},
                                {"FO2", 1},    {"CHRONO", 1},  {"CHRONO_ASCENT_ON_OFF", 1},
                                {"NAVDIVE", 1}, {"NAVBACKLIGHT", 1}, {"ALTTIME", 1}, {"MAXDEPTH", 130},
                                {"EDT", 130},  {"DTR", 15},    {"PO2", 140},      {"BACKLIGHT", 2},
                                {"DIVESAMPLE", 5}};
    // Shows the row and saves it straight back with nothing edited.
    const SettingsValues saved = EditedSettingsRow(ChoicesShownFor(row));
    // Every column given in the row must come back unchanged.
    for (const auto& [column, value] : row)
        EXPECT_EQ(ValueOf(saved, column).ToLong(), value.ToLong()) << column.toStdString();
    // Columns absent from the row come back as 0.
    EXPECT_EQ(ValueOf(saved, "ASCENT").ToLong(), 0);
    EXPECT_EQ(ValueOf(saved, "RECEIVER").ToLong(), 0);
    EXPECT_EQ(ValueOf(saved, "SYSTEMCLOCK").ToLong(), 0);
}

TEST(SettingsFormSave, BoxesWithoutASelectionKeepTheShownValues)
{
    // PO2 170 and EDT 1000 match no item and DIVESAMPLE 9 has no position, so each box hands back
    // empty text or -1.
    const SettingsValues saved = EditedSettingsRow(ChoicesShownFor({{"PO2", 170}, {"DIVESAMPLE", 9}, {"EDT", 1000}}));
    // With no selection, the save falls back to the value held in fields.
    EXPECT_EQ(ValueOf(saved, "PO2").ToLong(), 170);
    EXPECT_EQ(ValueOf(saved, "DIVESAMPLE").ToLong(), 9);
    EXPECT_EQ(ValueOf(saved, "EDT").ToLong(), 1000);
}

TEST(SettingsFormSave, TheElapsedDiveTimeIsNeverStoredBelowTenMinutes)
{
    struct Case {
        const char *hours, *minutes;
        int edt;
    };
    // 0:05 is raised to 10, 1:30 is stored as 130, and 0:10 stays 10.
    for (const Case& c : {Case{"0", "05", 10}, Case{"1", "30", 130}, Case{"0", "10", 10}}) {
        // Fresh choices with only the EDT texts set.
        EditedChoices choices;
        choices.edtHourText = c.hours;
        choices.edtMinuteText = c.minutes;
        EXPECT_EQ(ValueOf(EditedSettingsRow(choices), "EDT").ToLong(), c.edt) << c.hours << ":" << c.minutes;
    }
}

TEST(SettingsFormSave, Po2AndAscentScaleAndClockFlag)
{
    EditedChoices c;
    c.po2Text = "1.40";
    c.box0Ticked[size_t(OptionPair::ASCSCALE)] = true;
    c.changeDateAndTime = true;
    const SettingsValues saved = EditedSettingsRow(c);
    EXPECT_EQ(ValueOf(saved, "PO2").ToLong(), 140);
    // A ticked first ASCSCALE box saves the Velk scale; clearing it below saves the standard
    // scale.
    EXPECT_EQ(ValueOf(saved, "ALTTIME").ToLong(), AscentScaleVelk);
    // Asking to change the date and time stores SetDeviceClock in SYSTEMCLOCK.
    EXPECT_EQ(ValueOf(saved, "SYSTEMCLOCK").ToLong(), SetDeviceClock);
    c.box0Ticked[size_t(OptionPair::ASCSCALE)] = false;
    EXPECT_EQ(ValueOf(EditedSettingsRow(c), "ALTTIME").ToLong(), AscentScaleStandard);
}

TEST(SettingsFormClock, TheDeviceDateIsMonthFirstWhateverTheItemsOrder)
{
    ClockChoice c;
    c.now = QDateTime(QDate(2011, 2, 3), QTime(14, 5));
    c.dateItem = "04/06/2009";
    // With monthFirst false, the item reads as day/month/year, here 4 June 2009.
    c.monthFirst = false;
    c.timeText = "09:30";
    c.twelveHour = true;
    c.amPm = "PM";
    ClockTexts t = DeviceClockTexts(c);
    // The device gets month/day/two-digit year: 06, 04, 09.
    EXPECT_EQ(t.date, "06/04/09");
    // In 12-hour mode 09:30 PM becomes 21:30, and only hours and minutes are sent.
    EXPECT_EQ(t.time, TimeTo24Hour("09:30", "PM").left(5));
    EXPECT_EQ(t.time, "21:30");
    c.monthFirst = true;
    c.twelveHour = false;
    t = DeviceClockTexts(c);
    // With month first, the same item gives 04/06/09.
    EXPECT_EQ(t.date, "04/06/09");
    EXPECT_EQ(t.time, "09:30");
    // useSystemTime ignores the entered date and time and uses now, 3 Feb 2011 at 14:05.
    c.useSystemTime = true;
    t = DeviceClockTexts(c);
    EXPECT_EQ(t.date, "02/03/11");
    EXPECT_EQ(t.time, "14:05");
    c.useSystemTime = false;
    // An empty item, a date with day 13 and month 40, and a half-filled mask must each be refused.
    for (const char* bad : {"", "13/40/2009", "1_/__/____"}) {
        c.dateItem = bad;
        t = DeviceClockTexts(c);
        EXPECT_FALSE(t.dateValid) << bad;
        // A refused date also yields an empty date text.
        EXPECT_EQ(t.date, "") << bad;
    }
    // With false, the message asks for dd/mm/yyyy.
    EXPECT_EQ(InvalidDateMessage(false), "Invalid date. Please enter date as dd/mm/yyyy.");
}

// Fixture with a fresh log and three edited legs (serial -1) for the served model, each with
// heading 10 and a 60-second CDT.
class SaveEditedSetTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        const QString path = Home() + "/log.dlg";
        ASSERT_TRUE(test::MakeFreshLog(path));
        db = db::Database::Open(path);
        for (int leg = 1; leg <= 3; ++leg)
            db->Execute("Insert into DC_NAV (DCID, DCSERIALNO, LEGNO, HEADING, CDT) values (?, -1, ?, 10, 60)",
                        {kServedModel, leg});
    }
    // Runs a query whose one parameter is bound to the served model and reads its single value as
    // a number.
    qint64 Count(const QString& sql) { return db->Scalar(sql, {kServedModel}).ToLong(); }
    std::unique_ptr<db::Database> db;
};

TEST_F(SaveEditedSetTest, SavesOneEditedRowAndTheAlarmsOfEachLeg)
{
    EditedChoices c;
    c.maxDepth = 40;
    // Each entry gives a leg number, then its two alarm values; each alarm column sums to -2 over
    // the three legs.
    const std::vector<LegAlarms> alarms = {{1, -1, 0}, {2, 0, -1}, {3, -1, -1}};
    EXPECT_EQ(SaveEditedSet(*db, kServedModel, EditedSettingsRow(c), alarms).step, SaveFailure::None);
    c.maxDepth = 50;
    // The second save replaces the first rather than adding a row.
    EXPECT_EQ(SaveEditedSet(*db, kServedModel, EditedSettingsRow(c), alarms).step, SaveFailure::None);
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCID = ? and DCSERIALNO = -1"), 1);
    EXPECT_EQ(Count("Select MAXDEPTH from DC_SETTINGS where DCID = ? and DCSERIALNO = -1"), 50);
    EXPECT_EQ(Count("Select sum(AUDIBLEALARM) from DC_NAV where DCID = ? and DCSERIALNO = -1"), -2);
    EXPECT_EQ(Count("Select sum(LIGHTALARM) from DC_NAV where DCID = ? and DCSERIALNO = -1"), -2);
}

TEST_F(SaveEditedSetTest, AFailingAlarmLeavesNothingWritten)
{
    // Blocks any update to leg 3, so its alarm write fails after leg 1's has been attempted.
    db->Execute("CREATE TRIGGER no_alarm BEFORE UPDATE ON DC_NAV WHEN NEW.LEGNO = 3 "
                "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EditedChoices c;
    c.maxDepth = 40;
    // The failing step is reported as LegAlarm.
    EXPECT_EQ(SaveEditedSet(*db, kServedModel, EditedSettingsRow(c), {{1, -1, -1}, {3, -1, -1}}).step, SaveFailure::LegAlarm);
    // Nothing survives: there is no settings row, and leg 1's alarm is not kept either.
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCID = ? and DCSERIALNO = -1"), 0);
    EXPECT_EQ(Count("Select sum(AUDIBLEALARM) from DC_NAV where DCID = ? and DCSERIALNO = -1"), 0);

    // With no alarms to write, the failing settings-row insert is reported as SettingsRow.
    db->Execute("CREATE TRIGGER no_row BEFORE INSERT ON DC_SETTINGS BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_EQ(SaveEditedSet(*db, kServedModel, EditedSettingsRow(c), {}).step, SaveFailure::SettingsRow);
}

} // namespace
} // namespace kvl::settings
