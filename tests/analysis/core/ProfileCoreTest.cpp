// The profile's widget-free pieces: the sample walk and grid cells, the alarm state,
// the depth clip, the spreading of equal times, the axes, the segments and the cursor.
#include "analysis/core/Profile.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/ProfileLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kvl::test {
namespace {

using namespace kvl::profile;

// Each test starts with one dive, of DATATYPE 1, MDEPTH 100 and BTIME 30, to which the test adds
// its sample rows.
class ProfileCoreTest : public ProfileLogTest {
protected:
    // The id of that dive, set in SetUp; tests narrow it to qint32 when loading samples.
    qint64 dive = 0;
    void SetUp() override
    {
        ProfileLogTest::SetUp();
        dive = AddDive({{"DATATYPE", 1}, {"MDEPTH", 100}, {"BTIME", 30}});
    }
    // The times of the samples LoadProfileSamples keeps for the dive, in the order kept.
    std::vector<qint32> KeptTimes()
    {
        std::vector<qint32> times;
        for (const ProfileSample& s : LoadProfileSamples(*gv.DB, qint32(dive)).kept)
            times.push_back(s.time);
        return times;
    }
};

TEST_F(ProfileCoreTest, KeepsSamplesInOrderSkippingEarlierTimes)
{
    // 15 comes after 20, so it is dropped. The two 30s are both kept, leaving 10, 20, 30, 30.
    AddTimes(dive, {10, 20, 15, 30, 30});
    EXPECT_EQ(KeptTimes(), (std::vector<qint32>{10, 20, 30, 30})) << "equal times stay, an earlier one goes";
}

TEST_F(ProfileCoreTest, RowsThatAreNoSamplesAddNothing)
{
    // The second row has no time, the third no depth, and the fourth is marked OtherRecord, so
    // only the rows at 10, 30 and 40 count. The row at 30 leaves its fifth and sixth values Null.
    AddSamples(dive, {{10, 30.0},
                      {std::nullopt, 40.0},
                      {20, std::nullopt},
                      {25, 50.0, 0, 0, 72, 0, int(OtherRecord)},
                      {30, 35.0, 0, 0, std::nullopt, std::nullopt},
                      {40, 20.0}});
    const ProfileRows rows = LoadProfileSamples(*gv.DB, qint32(dive));
    EXPECT_EQ(rows.sampleRows, 3);
    ASSERT_EQ(rows.kept.size(), 3u);
    // kept[1] is the sample at 30, whose temperature and PO2 were given as Null. Both texts come
    // back empty.
    EXPECT_TRUE(rows.kept[1].temp.IsNull()) << "Null columns of a sample stay Null";
    EXPECT_EQ(SampleTempText(rows.kept[1].temp, true), "");
    EXPECT_EQ(SamplePO2Text(rows.kept[1].po2), "");
}

TEST_F(ProfileCoreTest, FewerThanThreeSampleRowsMakeNoProfile)
{
    // Only 10 and 20 are samples: the third row has no time or depth, and the fourth carries 0x40
    // in its last value. Two rows fall below the minimum of three, so nothing is kept.
    AddSamples(dive, {{10, 30.0}, {20, 40.0}, {std::nullopt, std::nullopt}, {30, 0.0, 0, 0, 72, 0, 0x40}});
    const ProfileRows rows = LoadProfileSamples(*gv.DB, qint32(dive));
    EXPECT_EQ(rows.sampleRows, 2);
    EXPECT_TRUE(rows.kept.empty());
    EXPECT_TRUE(LoadProfileSamples(*gv.DB, 999).kept.empty()) << "a dive without rows";
}

TEST_F(ProfileCoreTest, ALogWithoutSampleTableHasNoRows)
{
    // With the sample table gone, loading reports zero sample rows rather than failing the test.
    gv.DB->Execute("DROP TABLE DIVEDETAILS");
    EXPECT_EQ(LoadProfileSamples(*gv.DB, qint32(dive)).sampleRows, 0);
}

TEST_F(ProfileCoreTest, ClipWritesDeeperSamplesOnceInOneGo)
{
    // Against a limit of 100, the samples at 130 and 101 are deeper, so two are clipped and 90 and
    // 100 stay.
    AddSamples(dive, {{10, 90.0}, {20, 130.0}, {30, 100.0}, {40, 101.0}});
    ProfileRows rows = LoadProfileSamples(*gv.DB, qint32(dive));
    // The clip changes the loaded rows in memory (kept[1] becomes 100) and the table too, as the
    // MAX query shows.
    EXPECT_EQ(ClipSampleDepths(*gv.DB, rows, 100), 2);
    EXPECT_EQ(rows.kept[1].depth, 100);
    EXPECT_EQ(gv.DB->Scalar("SELECT MAX(DEPTH) FROM DIVEDETAILS WHERE DIVEID = ?", {dive}).ToLong(), 100);
    // A second clip finds nothing deeper than 100, so it writes nothing and returns 0.
    EXPECT_EQ(ClipSampleDepths(*gv.DB, rows, 100), 0);
}

// One grid cell of a sample, in imperial or metric units.
struct CellCase {
    const char* name;
    ProfileSample sample;
    bool imperial;
    int column;
    const char* expected;
};

// Each case sets the unit system, builds the grid row of one sample with index 7 and no alarm
// bits, and checks one of its eight tab-separated cells.
class SampleCellTest : public ProfileLogTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(SampleCellTest, Reads)
{
    const CellCase& c = GetParam();
    SetImperial(c.imperial);
    // Column 0 is the index, 1 the elapsed time, 2 the depth, 4 the temperature, 5 the PO2, 6 the
    // alarm flag and 7 the alarm names.
    const QStringList cells = SampleGridRow(7, c.sample, 0, AscentScale::Velk).split('\t');
    ASSERT_EQ(cells.size(), 8);
    EXPECT_EQ(cells[c.column], c.expected);
}

// Builds a sample with only time, depth, temperature and PO2 set; temperature defaults to 72 and
// PO2 to 0.
ProfileSample Sample(qint32 time, double depth, double temp = 72, double po2 = 0)
{
    ProfileSample s;
    s.time = time;
    s.depth = depth;
    s.temp = temp;
    s.po2 = po2;
    return s;
}

// 754 s is 12 min 34 s, giving "00:12:34". 400 ft shows, but 401 prints dashes in both unit
// systems. 33 ft × 0.3048 = 10.06 m, shown as "10.1 M". 72 °F is 22.2 C. A PO2 of 128 reads as
// 1.28.
INSTANTIATE_TEST_SUITE_P(
    Cells, SampleCellTest,
    ::testing::Values(CellCase{"Index", Sample(754, 30), true, 0, "7"},
                      CellCase{"ElapsedTime", Sample(754, 30), true, 1, "00:12:34"},
                      CellCase{"Hours", Sample(3 * 3600 + 5, 30), true, 1, "03:00:05"},
                      CellCase{"Depth400Shown", Sample(10, 400), true, 2, "400 FT"},
                      CellCase{"Depth401Dashes", Sample(10, 401), true, 2, "--- FT"},
                      CellCase{"Depth401DashesMetric", Sample(10, 401), false, 2, "--- M"},
                      CellCase{"Metric33", Sample(10, 33), false, 2, "10.1 M"},
                      CellCase{"MetricBelowOneMetre", Sample(10, 1), false, 2, ".3 M"},
                      CellCase{"TempImperial", Sample(10, 30, 72), true, 4, "72 F"},
                      CellCase{"TempMetric", Sample(10, 30, 72), false, 4, "22.2 C"},
                      CellCase{"PO2", Sample(10, 30, 72, 128), true, 5, "1.28"},
                      CellCase{"PO2Zero", Sample(10, 30, 72, 0), true, 5, "0.00"},
                      CellCase{"NoAlarm", Sample(10, 30), true, 6, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// tdepth is added to depth in the depth text: 30 + 5 gives "35 FT".
TEST_F(ProfileLogTest, DepthCellAddsTheSecondDepth)
{
    SetImperial(true);
    ProfileSample s = Sample(10, 30);
    s.tdepth = 5;
    EXPECT_EQ(SampleDepthText(s, true), "35 FT");
}

// Two alarm bits give "ON" in column 6 and both names in column 7, with Max PO2 listed before EDT.
TEST_F(ProfileLogTest, AlarmCellsNameTheAlarms)
{
    SetImperial(true);
    const QStringList cells = SampleGridRow(0, Sample(10, 30), EdtBit | MaxPO2, AscentScale::Velk).split('\t');
    EXPECT_EQ(cells[6], "ON");
    EXPECT_EQ(cells[7], "Max PO2, EDT");
}

// The alarms shown on each sample of a run of 2-second samples.
std::vector<quint8> Shown(const std::vector<std::pair<quint8, float>>& alarmsAndDepths, float maxDepthAlarm)
{
    // A single AlarmState carries over from sample to sample, as in a real run. The state's
    // AlarmStatus after each Next is what a sample shows.
    AlarmState state;
    std::vector<quint8> shown;
    qint32 t = 0;
    for (const auto& [alarm, depth] : alarmsAndDepths) {
        state.Next(alarm, t, depth, maxDepthAlarm);
        shown.push_back(state.AlarmStatus);
        t += 2;
    }
    return shown;
}

// EDT is set on all 31 samples, yet it shows only for the first five, at 0 to 8 s. It is cleared
// from 10 s on.
TEST(AlarmStateTest, EdtShowsForTenSecondsOnly)
{
    std::vector<std::pair<quint8, float>> run(31, {EdtBit, 50.f});   // 0 to 60 s
    const auto shown = Shown(run, 0);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], i <= 4 ? EdtBit : 0) << "at " << 2 * i << " s";
}

// With a limit of 90, the max-depth alarm shows for the first five samples and then stays hidden
// while latched. Only after the 85 ft sample, shallower than 90, does the alarm at 24 s show
// again.
TEST(AlarmStateTest, MaxDepthShowsAgainOnlyAfterAShallowerSample)
{
    std::vector<std::pair<quint8, float>> run(8, {MaxDepthBit, 100.f});   // 0 to 14 s
    run.push_back({MaxDepthBit, 95.f});   // 16 s: still latched, not shallower than 90
    run.push_back({0, 95.f});             // 18 s: off, but not shallower
    run.push_back({MaxDepthBit, 95.f});   // 20 s: still latched
    run.push_back({0, 85.f});             // 22 s: shallower: latch released
    run.push_back({MaxDepthBit, 95.f});   // 24 s: shows again
    const auto shown = Shown(run, 90);
    const std::vector<quint8> expected{2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(shown, expected);
}

// Passed400, MaxPO2 and AscentRateBit pass through as given on each sample. NavLegOver is dropped
// whether alone or with another bit.
TEST(AlarmStateTest, CopiedBitsFollowEachSampleAndNavNeverShows)
{
    const auto shown = Shown({{Passed400 | NavLegOver, 10.f}, {MaxPO2 | AscentRateBit, 10.f}, {NavLegOver, 10.f}}, 0);
    EXPECT_EQ(shown, (std::vector<quint8>{Passed400, MaxPO2 | AscentRateBit, 0}));
}

struct ResampleCase {
    const char* name;
    std::vector<qint32> in;
    std::vector<qint32> out;
};

class ResamplingTest : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(ResamplingTest, Spreads)
{
    std::vector<qint32> times = GetParam().in;
    // ResamplingTime rewrites the times in place for the given count.
    ResamplingTime(times, int(times.size()));
    EXPECT_EQ(times, GetParam().out);
}

// In {0,2,2,2,4} the run of 2s before 4 becomes 2, 2, 3. In {0,10,10,10,10,18} the run before 18
// becomes 10, 10, 12, 15. A run with no later time to spread toward keeps its values.
INSTANTIATE_TEST_SUITE_P(Runs, ResamplingTest,
                         ::testing::Values(ResampleCase{"ThreeEqual", {0, 2, 2, 2, 4}, {0, 2, 2, 3, 4}},
                                           ResampleCase{"RunAtTheEndStays", {0, 2, 4, 4, 4}, {0, 2, 4, 4, 4}},
                                           ResampleCase{"FourEqualOverEight", {0, 10, 10, 10, 10, 18},
                                                        {0, 10, 10, 12, 15, 18}},
                                           ResampleCase{"NoRuns", {0, 2, 4}, {0, 2, 4}}),
                         [](const auto& row) { return std::string(row.param.name); });

// btime is the dive time fed to TimeAxis; seconds is the axis length, which the test gets by
// multiplying Length by 60.
struct AxisCase {
    const char* name;
    db::Value btime;
    int step;
    int ticks;
    int seconds;
};

class TimeAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(TimeAxisTest, Scales)
{
    // In every row, Length equals step × ticks: for example, 47 gives 5 × 10 = 50, or 3000 s, and
    // 601 gives 120 × 6 = 720, or 43200 s.
    const AxisScale axis = TimeAxis(GetParam().btime);
    EXPECT_EQ(axis.step, GetParam().step);
    EXPECT_EQ(axis.ticks, GetParam().ticks);
    EXPECT_EQ(axis.Length() * 60, GetParam().seconds);
}

// Zero, Null and negative times all fall back to a single one-unit tick.
INSTANTIATE_TEST_SUITE_P(Dives, TimeAxisTest,
                         ::testing::Values(AxisCase{"Zero", 0, 1, 1, 60}, AxisCase{"Null", db::Value(), 1, 1, 60},
                                           AxisCase{"Negative", -5, 1, 1, 60}, AxisCase{"Ten", 10, 1, 10, 600},
                                           AxisCase{"Eleven", 11, 2, 6, 720}, AxisCase{"Twelve", 12, 2, 6, 720},
                                           AxisCase{"FortySeven", 47, 5, 10, 3000},
                                           AxisCase{"TwoHundredOne", 201, 60, 4, 14400},
                                           AxisCase{"TenHours", 600, 60, 10, 36000},
                                           AxisCase{"TenHoursAndAMinute", 601, 120, 6, 43200},
                                           AxisCase{"FiftyHours", 3000, 300, 10, 180000},
                                           AxisCase{"TwoHundredThousandSamples", 6667, 1200, 6, 432000},
                                           AxisCase{"Longest", 1'000'000, 120000, 9, 64800000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DepthAxisTest, Scales)
{
    // 35.4 rounds up to 8 steps of 5, a length of 40. 400 takes 8 steps of 50, and 121.92 takes 7
    // steps of 20, which is 140.
    const AxisScale a = DepthAxis(35.4);
    EXPECT_EQ(a.step, 5);
    EXPECT_EQ(a.ticks, 8);
    EXPECT_EQ(a.Length(), 40);
    const AxisScale feet400 = DepthAxis(400);
    EXPECT_EQ(feet400.step, 50);
    EXPECT_EQ(feet400.ticks, 8);
    const AxisScale metres400 = DepthAxis(400 * 0.3048);   // 121.92 m
    EXPECT_EQ(metres400.step, 20);
    EXPECT_EQ(metres400.ticks, 7);
    EXPECT_EQ(metres400.Length(), 140);
}

// BuildSegments gives one segment per sample, and the first starts at time 0, depth 0. Segment 2
// runs from (20, 60) up to (30, 40). Changing only the second band to 4 removes its red.
TEST(SegmentsTest, RedOnlyForFastAscents)
{
    const std::vector<qint32> t{10, 20, 30, 40, 50};
    const std::vector<float> d{30, 60, 40, 40, 20};
    const std::vector<quint8> band{5, 5, 5, 5, 4};
    const auto segments = BuildSegments(t, d, band, 5, 4);
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0].t0, 0);
    EXPECT_EQ(segments[0].d0, 0);
    EXPECT_FALSE(segments[0].fastAscent);
    EXPECT_FALSE(segments[1].fastAscent) << "descending";
    EXPECT_TRUE(segments[2].fastAscent) << "ascending with band 5 above 4";
    EXPECT_FALSE(segments[3].fastAscent) << "level";
    EXPECT_FALSE(BuildSegments(t, d, {5, 4, 5, 5, 4}, 5, 4)[2].fastAscent) << "band 4 is not above 4";
}

// A long dive of uneven depths, samples every 2 s with now and then several at one time.
struct LongLine {
    std::vector<qint32> times;
    std::vector<float> depths;
    std::vector<quint8> bands;
    int count = 0;

    explicit LongLine(int n) : count(n)
    {
        quint32 seed = 12345;
        // Advances the linear congruential seed and returns its bits 16 to 30, a value from 0 to
        // 32767.
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        qint32 t = 0;
        for (int i = 0; i < n; ++i) {
            t += next() % 5 == 0 ? 0 : 2;
            times.push_back(t);
            depths.push_back(float(next() % 1000) / 10);
            bands.push_back(quint8(next() % 6));
        }
    }
};

// The points of the line the strokes draw, in order: where each stroke starts, then the last end.
std::vector<std::pair<double, double>> Points(const std::vector<ProfileSegment>& segments)
{
    // Since each stroke starts where the previous one ended, the starts plus the last end trace
    // the whole line.
    std::vector<std::pair<double, double>> points;
    for (const ProfileSegment& s : segments)
        points.emplace_back(s.t0, s.d0);
    if (!segments.empty())
        points.emplace_back(segments.back().t1, segments.back().d1);
    return points;
}

TEST(ScreenSegmentsTest, ADiveOfNoMoreSamplesThanColumnsKeepsEveryStroke)
{
    // With as many columns as samples or more, nothing is merged: each stroke must match
    // BuildSegments exactly.
    const LongLine dive(300);
    const auto all = BuildSegments(dive.times, dive.depths, dive.bands, dive.count, 4);
    for (int columns : {300, 1000}) {
        const auto shown = ScreenSegments(dive.times, dive.depths, dive.bands, dive.count, 4,
                                          {0, double(dive.times.back()), columns});
        ASSERT_EQ(shown.size(), all.size()) << columns;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(shown[i].t0, all[i].t0);
            EXPECT_EQ(shown[i].d0, all[i].d0);
            EXPECT_EQ(shown[i].t1, all[i].t1);
            EXPECT_EQ(shown[i].d1, all[i].d1);
            EXPECT_EQ(shown[i].fastAscent, all[i].fastAscent);
        }
    }
}

// Each column shows its least and greatest depth, every point drawn is one of the dive's,
// the line runs on in time order, and a column costs four points at most.
TEST(ScreenSegmentsTest, ALongDiveKeepsEachColumnsLeastAndGreatestDepth)
{
    const LongLine dive(20'000);
    struct Window {
        const char* name;
        ScreenWindow window;
    } windows[] = {
        {"whole", {0, double(dive.times.back()), 500}},
        {"zoomed", {10'000, 5'000, 300}},
        {"uneven columns", {0, 7'777, 333}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const ScreenWindow& win = w.window;
        const auto shown = ScreenSegments(dive.times, dive.depths, dive.bands, dive.count, 4, win);
        const auto points = Points(shown);
        // Maps a time to its column. Times before or after the window clamp to −1 or to columns,
        // so each side collapses into one extra column.
        const auto columnOf = [&win](double t) {
            return std::clamp(int(std::floor((t - win.start) * win.columns / win.span)), -1, win.columns);
        };
        std::map<int, std::pair<double, double>> expected, drawn;   // column: least, greatest
        // The origin belongs to the dive because the first stroke starts at time 0, depth 0.
        std::set<std::pair<double, double>> ofTheDive{{0.0, 0.0}};
        const auto widen = [](std::map<int, std::pair<double, double>>& m, int column, double depth) {
            auto [at, added] = m.try_emplace(column, depth, depth);
            at->second = {std::min(at->second.first, depth), std::max(at->second.second, depth)};
        };
        // The origin is counted like a sample, so its column's least depth includes 0.
        widen(expected, columnOf(0), 0);
        for (int i = 0; i < dive.count; ++i) {
            widen(expected, columnOf(dive.times[size_t(i)]), dive.depths[size_t(i)]);
            ofTheDive.emplace(dive.times[size_t(i)], dive.depths[size_t(i)]);
        }
        for (const auto& [t, d] : points) {
            EXPECT_TRUE(ofTheDive.count({t, d})) << t << " " << d << " is no point of the dive";
            widen(drawn, columnOf(t), d);
        }
        EXPECT_EQ(drawn, expected);
        // Each stroke must start where the previous one ended and must not run backward in time.
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            EXPECT_EQ(shown[i].t1, shown[i + 1].t0);
            EXPECT_EQ(shown[i].d1, shown[i + 1].d0);
            EXPECT_LE(shown[i].t0, shown[i].t1);
        }
        // The window's columns plus the two clamped edge columns give columns + 2 at up to four
        // points each.
        EXPECT_LE(points.size(), size_t(win.columns + 2) * 4);
    }
}

// A fast ascent keeps its red in the column it lies in, and no stroke turns red without one.
TEST(ScreenSegmentsTest, AKeptStrokeIsAFastAscentWhenOneItStandsForIs)
{
    // All bands are zeroed, so the only band above the limit of 4 is the one set below.
    LongLine dive(5'000);
    std::fill(dive.bands.begin(), dive.bands.end(), quint8(0));
    const int fast = 3'001;
    // A climb from 90 to 10 between samples 3001 and 3002, with band 5, is the one fast ascent.
    dive.depths[fast] = 90;
    dive.depths[fast + 1] = 10;
    dive.bands[fast] = 5;
    const ScreenWindow window{0, double(dive.times.back()), 100};
    const auto shown = ScreenSegments(dive.times, dive.depths, dive.bands, dive.count, 4, window);
    const auto red = [](const ProfileSegment& s) { return s.fastAscent; };
    ASSERT_EQ(std::count_if(shown.begin(), shown.end(), red), 1);
    const ProfileSegment& stroke = *std::find_if(shown.begin(), shown.end(), red);
    // The single red stroke must span the fast sample pair even after the column's samples are
    // merged.
    EXPECT_LE(stroke.t0, dive.times[fast]);
    EXPECT_GE(stroke.t1, dive.times[fast + 1]);
    // A band equal to the limit does not count as above it, so no stroke may be red.
    dive.bands[fast] = 4;   // not above the limit
    const auto calm = ScreenSegments(dive.times, dive.depths, dive.bands, dive.count, 4, window);
    EXPECT_TRUE(std::none_of(calm.begin(), calm.end(), [](const ProfileSegment& s) { return s.fastAscent; }));
}

struct PointCase {
    const char* name;
    double x;
    bool drawn;
    int index;
    double pointX;
    double pointY;
};

class PointAtTimeTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointAtTimeTest, Finds)
{
    // The two samples at 20 share one time. The test checks that the cursor lands on the first of
    // them.
    const std::vector<qint32> t{10, 20, 20, 40};
    const std::vector<float> d{10, 30, 30, 50};
    const CursorPoint p = PointAtTime(t, d, 4, GetParam().x);
    EXPECT_EQ(p.drawn, GetParam().drawn);
    if (!p.drawn)
        return;
    EXPECT_EQ(p.index, GetParam().index);
    EXPECT_DOUBLE_EQ(p.x, GetParam().pointX);
    EXPECT_DOUBLE_EQ(p.y, GetParam().pointY);
}

// Before the first time, the cursor reports index −1 but the first point. At 15 it lies between
// (10, 10) and (20, 30), giving y = 20. At 30 it lies between (20, 30) and (40, 50), giving y =
// 40. Past the last time, nothing is drawn.
INSTANTIATE_TEST_SUITE_P(Clicks, PointAtTimeTest,
                         ::testing::Values(PointCase{"Before", 3, true, -1, 10, 10},
                                           PointCase{"OnFirst", 10, true, 0, 10, 10},
                                           PointCase{"Between", 15, true, 0, 15, 20},
                                           PointCase{"OnEqualTimesTakesTheFirst", 20, true, 1, 20, 30},
                                           PointCase{"AfterEqualTimes", 30, true, 2, 30, 40},
                                           PointCase{"OnLast", 40, true, 3, 40, 50},
                                           PointCase{"After", 41, false, -1, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// The dive id 2^31 + 1 is passed to LoadProfileSamples as a qint64, and its three sample rows, the
// least that make a profile, are all kept.
TEST_F(ProfileCoreTest, TheSamplesOfADiveNumberedPast32BitsAreRead)
{
    const qint64 high = AddDive({{"DIVEID", (qint64{1} << 31) + 1}, {"DATATYPE", 1}});
    AddTimes(high, {10, 20, 30});
    EXPECT_EQ(LoadProfileSamples(*gv.DB, high).kept.size(), 3u);
}

} // namespace
} // namespace kvl::test
