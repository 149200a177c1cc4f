/*
 * Tests how a downloaded memory image becomes rows in the log database. Page and Sample build
 * 16-byte pages and 8-byte samples, and TestImage places them in PageSlotSize slots, writing
 * samples two to a page along the profile ring. The decoder tests check the summary, the profile
 * rows and the settings copy. ConvertDiveTest writes one dive into a fresh log that already holds
 * three dives and checks DIVEDATA, DIVEDETAILS and DIVE_DC_SETTINGS. ConvertFailure makes one
 * insert fail through a trigger and checks that the log is unchanged and which message comes back.
 */
#include "device/core/DiveConversion.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kvl::device {
namespace {

QByteArray Page(std::initializer_list<std::pair<int, int>> bytes)
{
    // Starts from 16 zero bytes and sets each listed index/value pair; values above 127 are stored
    // by their low 8 bits.
    QByteArray b(16, '\0');
    for (auto [i, v] : bytes)
        b[i] = static_cast<char>(v);
    return b;
}

QByteArray Sample(int hours, int minutes, int seconds, int depth, int temp, int vari = 0, int alarm = 0)
{
    // Time goes in bytes 0..2, vari in the top three bits of byte 3, the alarm in byte 5 and the
    // temperature in byte 6. Depth is split into depth/16 in byte 4 and depth%16 in the high
    // nibble of byte 7, so depth 33 gives byte 4 = 2 and byte 7 = 0x10.
    QByteArray s(8, '\0');
    s[0] = static_cast<char>(hours);
    s[1] = static_cast<char>(minutes);
    s[2] = static_cast<char>(seconds);
    s[3] = static_cast<char>(vari << 5);
    s[4] = static_cast<char>(depth / 16);
    s[5] = static_cast<char>(alarm);
    s[6] = static_cast<char>(temp);
    s[7] = static_cast<char>((depth % 16) << 4);
    return s;
}

struct TestImage {
    Image bytes = Image(RxBufferSize, 0);
    void Put(int page, const QByteArray& data, int offset = 0)
    {
        // Copies the data to the page's slot plus offset; page and offset must keep the data
        // inside the RxBufferSize image.
        std::copy(data.begin(), data.end(), bytes.begin() + page * PageSlotSize + offset);
    }
    // Samples two to a page from the page after the start page.
    void PutSamples(int sa, const std::vector<QByteArray>& samples)
    {
        // Starting two ring steps after sa leaves sa and the next page free for the pages
        // ConvertDiveTest puts there. Even-numbered samples fill bytes 0..7 and odd ones bytes
        // 8..15. The page advances through NextRingPage after each odd sample, so the wrap past
        // 4095 is followed.
        int page = NextRingPage(NextRingPage(sa));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            Put(page, samples[i], (i % 2) * 8);
            if (i % 2)
                page = NextRingPage(page);
        }
    }
};

// --- summary and start page ----------------------------------------------

TEST(DiveSummary, DecodesDepthTimeOxygenAndSurfaceInterval)
{
    // From the first page, the high nibble of byte 0 plus 16 times byte 1 gives the maximum depth
    // (0x37 and 6 give 99). The low nibble 7 gives TDEPTH, byte 3 the bottom time, byte 6 FO2 and
    // byte 7 MINIMUM. The second page's bytes 14 and 13 give STIME's hours and minutes, 01 and 25.
    const DiveSummary s = DecodeSummary(Page({{0, 0x37}, {1, 0x06}, {3, 42}, {4, 0}, {5, 0}, {6, 32}, {7, 77}}),
                                        Page({{14, 0x01}, {13, 0x25}}));
    EXPECT_EQ(s.MDEPTH, 6 * 16 + 3);
    EXPECT_EQ(s.TDEPTH, 7);
    EXPECT_EQ(s.BTIME, 42);
    EXPECT_EQ(s.FO2, 32);
    EXPECT_EQ(s.MINIMUM, 77);
    EXPECT_EQ(s.STIME, "01:25");
}

TEST(DiveSummary, BottomTimeRoundsUpToTheNextMinute)
{
    // Byte 4 counts hours, byte 3 minutes and byte 5 seconds. 42 minutes and one second becomes
    // 43, while 1 hour 2 minutes with no seconds stays at 62.
    EXPECT_EQ(DecodeSummary(Page({{3, 42}, {5, 1}}), {}).BTIME, 43);
    EXPECT_EQ(DecodeSummary(Page({{4, 1}, {3, 2}}), {}).BTIME, 62);
}

// --- samples --------------------------------------------------------------

constexpr int SA = 200;

// Lays the samples out from SA, decodes them with the end page ten pages later, and keeps only the
// rows.
std::vector<SampleRow> Rows(const std::vector<QByteArray>& samples, int fo2 = 21, int ea = SA + 10)
{
    TestImage img;
    img.PutSamples(SA, samples);
    return DecodeProfile(img.bytes, SA, ea, fo2).rows;
}

TEST(DiveProfile, SkipsEmptySamplesAndStoresOtherRecordsWithTheirType)
{
    // An all-zero sample gives no row. A record whose byte 0 is 0x40 is kept as a non-depth row
    // with RECORDTYPE 64 and depth 0.
    auto rows = Rows({QByteArray(8, '\0'), Sample(0, 0, 30, 33, 70)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].DEPTH, 33);

    QByteArray other(8, '\x11');
    other[0] = 0x40;
    rows = Rows({Sample(0, 0, 30, 33, 70), other});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[1].depthSample);
    EXPECT_EQ(rows[1].RECORDTYPE, 64);
    EXPECT_EQ(rows[1].DEPTH, 0);
}

TEST(DiveProfile, DecodesDepthTimeVariAndPartialPressure)
{
    QByteArray deep = Sample(1, 2, 3, 0, 70, 7, 0x81);
    deep[4] = 0x1A;
    deep[7] = 0x35;
    // PO2 follows FO2 * (depth + 33) / 33, so depth 99 with FO2 32 gives 32 * 132 / 33 = 128.
    // BTIME counts seconds, so 1:02:03 gives 3723. An FO2 of 0 or 20 gives a PO2 of 0.
    auto rows = Rows({Sample(0, 1, 0, 99, 70), deep}, 32);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].PO2, 128);
    EXPECT_EQ(rows[1].DEPTH, 401);
    EXPECT_EQ(rows[1].BTIME, 3723);
    EXPECT_EQ(rows[1].VARI, 5);
    EXPECT_EQ(rows[1].ALARM, 0x81);
    EXPECT_EQ(rows[1].TDEPTH, 0);
    EXPECT_DOUBLE_EQ(Rows({Sample(0, 1, 0, 99, 70)}, 0)[0].PO2, 0);
    EXPECT_DOUBLE_EQ(Rows({Sample(0, 1, 0, 99, 70)}, 20)[0].PO2, 0);
}

TEST(DiveProfile, DropsSamplesOutOfTimeOrderAndBadTemperatures)
{
    // The 0:50 sample comes after the 1:10 one and is dropped. The samples with temperatures 255
    // and 0 are dropped, and so is the one at eleven hours. That leaves the rows with depths 10
    // and 20.
    auto rows = Rows({Sample(0, 0, 20, 10, 70), Sample(0, 1, 10, 20, 70), Sample(0, 0, 50, 30, 70),
                      Sample(0, 2, 0, 40, 255), Sample(0, 2, 10, 50, 0), Sample(11, 0, 0, 60, 70)});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].DEPTH, 20);
}

TEST(DiveProfile, AverageAndVariComeFromTheStoredDepthSamplesOnly)
{
    TestImage img;
    QByteArray other(8, '\0');
    other[0] = 0x40;
    // The depth-400 sample has temperature 255 and is dropped, and the 0x40 record is stored but
    // not counted. The mean is therefore (10+30+20)/3 = 20, and vari is the largest stored value,
    // 3, not the dropped 7.
    img.PutSamples(SA, {Sample(0, 0, 15, 10, 70, 1), Sample(0, 0, 30, 30, 70, 3), Sample(0, 0, 45, 400, 255, 7),
                        other, Sample(0, 1, 0, 20, 70, 2)});
    const DiveProfile p = DecodeProfile(img.bytes, SA, SA + 10, 21);
    EXPECT_EQ(p.rows.size(), 4u);
    EXPECT_EQ(p.depthCount, 3);
    EXPECT_DOUBLE_EQ(p.depthSum / p.depthCount, 20);
    EXPECT_EQ(p.vari, 3);
}

TEST(DiveProfile, FollowsTheRingPastItsLastPage)
{
    // Twenty samples fill ten pages starting two pages past sa. For 4000 they end before the wrap;
    // for 4094 and 4095 they continue from page 114. EA is the page after the last sample page,
    // and the last depth is 10+19 = 29.
    for (int sa : {4000, 4094, 4095}) {
        TestImage img;
        std::vector<QByteArray> samples;
        for (int i = 0; i < 20; ++i)
            samples.push_back(Sample(0, i, 0, 10 + i, 70));
        img.PutSamples(sa, samples);
        // The summary follows the last sample page.
        int ea = NextRingPage(NextRingPage(sa));
        for (int i = 0; i < 10; ++i)
            ea = NextRingPage(ea);
        const DiveProfile p = DecodeProfile(img.bytes, sa, ea, 21);
        ASSERT_EQ(p.rows.size(), 20u) << sa;
        EXPECT_EQ(p.rows.back().DEPTH, 29) << sa;
    }
}

TEST(DiveProfile, ADiveOutsideTheRingGivesNoSamples)
{
    TestImage img;
    img.PutSamples(60, {Sample(0, 0, 15, 10, 70)});
    // Start page 60 lies below the ring and end page 5000 lies above it; in either case no rows
    // are decoded.
    EXPECT_TRUE(DecodeProfile(img.bytes, 60, 70, 21).rows.empty());
    EXPECT_TRUE(DecodeProfile(img.bytes, 200, 5000, 21).rows.empty());
}

// --- the settings copy ---------------------------------------------------

TEST(DiveSettingsCopy, ReadsTheCopyWithItsBcdDiveTimeAlarm)
{
    // EDT is read as BCD across bytes 3 and 2, so 0x01 and 0x45 give 145. The copy yields 25
    // values in all, of which only the listed ones are checked.
    const auto v = DecodeDiveSettings(Page({{0, 7}, {2, 0x45}, {3, 0x01}, {4, 0xB9}, {5, 0x0B}, {6, 0xB9},
                                            {7, 0x0B}, {9, 0x3F}, {14, 0x20}, {15, 7}}));
    const std::vector<std::pair<const char*, qint64>> expected{
        {"MAXDEPTH", 30}, {"EDT", 145}, {"TURNPSI", 10000}, {"ENDPSI", 300}, {"MAXNIBG", 5},
        {"CHRONO", 1},    {"ASCENT", 0}, {"DIVESAMPLE", 0}, {"GAUGE", 0}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(settings::ValueOf(v, column).ToLong(), value) << column;
    EXPECT_EQ(v.size(), 25u);
}

// --- writing the rows -----------------------------------------------------

class ConvertDiveTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        // The log gets three dives numbered 1..3, dated 2001/01/01 to 2001/01/03. The image holds
        // the settings copy at SA, the STIME bytes at SA+1, three samples on SA+2 and SA+3, and
        // the summary at EA = SA+4.
        test::KvlTest::SetUp();
        ASSERT_TRUE(test::MakeFreshLog(Home() + "/log.dlg"));
        db = db::Database::Open(Home() + "/log.dlg");
        for (int ltd : {1, 2, 3})
            test::InsertRow(*db, "DIVEDATA", {{"LIFETIMEDIVENO", ltd}, {"DIVEDATE", "2001/01/0" + QString::number(ltd)}});
        img.Put(SA, Page({{0, 8}, {2, 0x30}, {15, 1}}));
        img.Put(SA + 1, Page({{14, 0x01}, {13, 0x25}}));
        img.PutSamples(SA, {Sample(0, 0, 15, 33, 70, 2), Sample(0, 0, 30, 66, 71, 1), Sample(0, 0, 45, 99, 72)});
        img.Put(SA + 4, Page({{0, 0x05}, {1, 0x06}, {3, 42}, {5, 1}, {6, 32}, {7, 68}}));
        dive.record.DiveNo = 7;
        dive.record.DiveDate = "2009/06/04";
        dive.record.DiveTime = "13:00";
        dive.record.DiveMode = 1;
        dive.record.SA = SA;
        dive.record.EA = SA + 4;
        dive.lifetimeNo = 2;
        dive.modelId = 6774;
        dive.serial = 10203;
        dive.firmware = "2B";
    }

    // Runs a query and returns its single value.
    db::Value Col(const QString& sql, const db::Params& p = {}) { return db->Scalar(sql, p); }

    std::unique_ptr<db::Database> db;
    TestImage img;
    DiveToConvert dive;
};

TEST_F(ConvertDiveTest, WritesTheSummarySettingsAndSamplesOfTheNewDive)
{
    const ConvertResult r = ConvertDive(*db, img.bytes, dive);
    ASSERT_EQ(r.error, "");
    auto rs = db->OpenRecordset("Select * from DIVEDATA where DIVEID = ?", {r.diveId});
    ASSERT_FALSE(rs->EOF());
    // MDEPTH 96 is 16*6 + 0 from bytes 0x05 and 0x06, with TDEPTH 5. BTIME rounds 42 minutes and
    // one second up to 43. AVGDEPTH is (33+66+99)/3 = 66, and VARI is the largest of 2, 1 and 0.
    // TEMP matches the summary's 68, which is below every sample's 70..72.
    const std::vector<std::pair<const char*, db::Value>> expected{
        {"LIFETIMEDIVENO", 2}, {"DIVENO", 7},     {"MODELID", 6774},     {"MODELSERNO", 10203},
        {"FIRMWAREREV", "2B"}, {"DIVEDATE", "2009/06/04"}, {"DIVETIME", "13:00"}, {"DATATYPE", 17},
        {"STIME", "01:25"},    {"MDEPTH", 96.0},  {"TDEPTH", 5},         {"BTIME", 43},
        {"FO2", 32},           {"MINIMUM", 68.0}, {"TEMP", 68.0},        {"SNAPSHOT", 1},
        {"VARI", 2},           {"AVGDEPTH", 66.0}, {"DECOMDIVE", 0},     {"GAUGEDIVE", 0}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(rs->Field(column).ToString(), value.ToString()) << column;

    auto samples = db->OpenRecordset("Select * from DIVEDETAILS where DIVEID = ? order by ORDNO", {r.diveId});
    ASSERT_EQ(samples->RecordCount(), 3);
    samples->MoveLast();
    EXPECT_EQ(samples->Field("ORDNO").ToLong(), 3);
    EXPECT_EQ(samples->Field("DEPTH").ToLong(), 99);
    EXPECT_EQ(samples->Field("BTIME").ToLong(), 45);
    EXPECT_EQ(samples->Field("TEMP").ToLong(), 72);
    EXPECT_DOUBLE_EQ(samples->Field("PO2").ToDouble(), 32.0 * 132 / 33);

    auto settingsRow = db->OpenRecordset("Select * from DIVE_DC_SETTINGS where DIVEID = ?", {r.diveId});
    ASSERT_EQ(settingsRow->RecordCount(), 1);
    EXPECT_EQ(settingsRow->Field("MAXDEPTH").ToLong(), 40);
    EXPECT_EQ(settingsRow->Field("EDT").ToLong(), 30);
    EXPECT_EQ(settingsRow->Field("DIVESAMPLE").ToLong(), 1);
    // Appending leaves the older dives' numbers alone.
    EXPECT_EQ(Col("Select count(*) from DIVEDATA where LIFETIMEDIVENO = 2").ToLong(), 2);
}

TEST_F(ConvertDiveTest, InsertingShiftsTheLaterDivesAndAddressesTheNewDiveById)
{
    // With shiftLaterDives, every dive numbered 2 or later moves up by one. The other dives then
    // read 1,3,4 while the new dive takes 2; the query leaves the new dive out by its id.
    dive.shiftLaterDives = true;
    const ConvertResult r = ConvertDive(*db, img.bytes, dive);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(Col("Select group_concat(LIFETIMEDIVENO) from (select LIFETIMEDIVENO from DIVEDATA where DIVEID <> ? "
                  "order by DIVEID)",
                  {r.diveId})
                  .ToString(),
              "1,3,4");
    // The dive that held number 2 before the shift keeps its own values.
    EXPECT_EQ(Col("Select BTIME from DIVEDATA where DIVEDATE = '2001/01/02'").ToLong(), 0);
    EXPECT_EQ(Col("Select count(*) from DIVEDETAILS where DIVEID = ?", {r.diveId}).ToLong(), 3);
}

struct FailureCase {
    const char* name;
    const char* trigger;
    bool shift;
    const char* message;
};

class ConvertFailure : public ConvertDiveTest, public ::testing::WithParamInterface<FailureCase> {};

// fail_with(code): fails the statement that calls it with SQLite's result code, as the
// file or the disk would.
void FailWithCode(sqlite3_context* context, int, sqlite3_value** args)
{
    // RAISE(ABORT) fails a statement with SQLITE_CONSTRAINT. This function fails it with whatever
    // code the trigger passes instead, so the tests can tell failures of the data from failures of
    // the file.
    sqlite3_result_error_code(context, sqlite3_value_int(args[0]));
}

TEST_P(ConvertFailure, LeavesTheLogAsItWasAndSaysWhichStepFailed)
{
    const FailureCase& c = GetParam();
    // Registered on the log's own connection, so triggers that call fail_with can run during
    // ConvertDive.
    ASSERT_EQ(sqlite3_create_function(db->Handle(), "fail_with", 1, SQLITE_UTF8, nullptr, FailWithCode, nullptr,
                                      nullptr),
              SQLITE_OK);
    db->Execute(c.trigger);
    dive.shiftLaterDives = c.shift;
    const ConvertResult r = ConvertDive(*db, img.bytes, dive);
    EXPECT_EQ(r.error, c.message);
    // Any failure undoes the whole conversion: there is no dive id, the three original dives keep
    // numbers 1,2,3 even when a shift was asked for, and no settings or sample rows remain.
    EXPECT_EQ(r.diveId, 0);
    EXPECT_EQ(Col("Select count(*) from DIVEDATA").ToLong(), 3);
    EXPECT_EQ(Col("Select group_concat(LIFETIMEDIVENO) from DIVEDATA").ToString(), "1,2,3");
    EXPECT_EQ(Col("Select count(*) from DIVE_DC_SETTINGS").ToLong(), 0);
    EXPECT_EQ(Col("Select count(*) from DIVEDETAILS").ToLong(), 0);
}

// A constraint failure when inserting the dive reads "Error adding new dive." without a shift and
// "Error updating Life Time Dive No." with one. Constraint failures in the samples or the settings
// read "Dive Data Error". Codes 13 (SQLITE_FULL) and 11 (SQLITE_CORRUPT) get the general message
// instead.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConvertFailure,
    ::testing::Values(
        FailureCase{"AddingTheDive",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVEDATA BEGIN SELECT RAISE(ABORT, 'x'); END", false,
                    "Error adding new dive."},
        FailureCase{"AddingAfterTheShift",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVEDATA BEGIN SELECT RAISE(ABORT, 'x'); END", true,
                    "Error updating Life Time Dive No."},
        FailureCase{"WritingSamples",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVEDETAILS BEGIN SELECT RAISE(ABORT, 'x'); END", true,
                    "Dive Data Error"},
        FailureCase{"WritingTheSettingsCopy",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVE_DC_SETTINGS BEGIN SELECT RAISE(ABORT, 'x'); END",
                    false, "Dive Data Error"},
        // A failure of the file, not of the dive's data, is not said as the dive's.
        FailureCase{"WritingSamplesOntoAFullDisk",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVEDETAILS BEGIN SELECT fail_with(13); END", false,
                    "Error adding new dive."},
        FailureCase{"WritingTheSettingsCopyIntoADamagedLog",
                    "CREATE TRIGGER t BEFORE INSERT ON DIVE_DC_SETTINGS BEGIN SELECT fail_with(11); END", false,
                    "Error adding new dive."}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvl::device
