// The record dives: their texts in both unit systems and the dive a record names.
#include "analysis/core/Extremes.h"
#include "tests/analysis/core/AnalysisLogTest.h"

namespace kvl::test {
namespace {

// One row of the record-text table. The rows show stored depths in feet and temperatures in
// Fahrenheit. A unit of 0 converts them to metric, and a unit of 1 prints them as stored.
struct RecordCase {
    const char* name;
    Extreme extreme;
    db::Value value;
    int unitDepth, unitTemp;
    const char* text;
};

class RecordTextTest : public ::testing::TestWithParam<RecordCase> {};

// Each row is named by its name field through the lambda at the end of the instantiation, so a
// failure names the case that broke.
TEST_P(RecordTextTest, ShowsTheRecordInTheUsersUnits)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(RecordText(c.extreme, c.value, c.unitDepth, c.unitTemp), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordTextTest,
    ::testing::Values(RecordCase{"DepthInMetres", Extreme::Deepest, 100, 0, 0, "30.5 M"},
                      RecordCase{"DepthAsStored", Extreme::Deepest, 100, 1, 1, "100 FT"},
                      RecordCase{"OneFootInMetres", Extreme::Deepest, 1, 0, 0, ".3 M"},
                      RecordCase{"FractionalFeet", Extreme::BestVisibility, 98.4, 1, 1, "98.4 FT"},
                      RecordCase{"WarmInCelsius", Extreme::Warmest, 78, 0, 0, "26 C"},
                      RecordCase{"WarmAsStored", Extreme::Warmest, 78, 1, 1, "78 F"},
                      RecordCase{"BelowZeroCelsius", Extreme::Coldest, 14, 0, 0, "-10 C"},
                      RecordCase{"ZeroCelsiusShowsNoDigits", Extreme::Coldest, 32, 0, 0, " C"},
                      RecordCase{"TimeHasTwoDigitHours", Extreme::Longest, 75, 0, 0, "01:15"},
                      RecordCase{"LongTime", Extreme::Shortest, 6000, 1, 1, "100:00"},
                      RecordCase{"NoDepthMetric", Extreme::WorstVisibility, db::Value(), 0, 0, " M"},
                      RecordCase{"NoDepthImperial", Extreme::Deepest, db::Value(), 1, 1, " FT"},
                      RecordCase{"NoTemperature", Extreme::Warmest, db::Value(), 0, 0, " C"},
                      RecordCase{"NoTemperatureImperial", Extreme::Coldest, db::Value(), 1, 1, " F"},
                      RecordCase{"NoTime", Extreme::Longest, db::Value(), 0, 0, ":"}),
    [](const auto& row) { return std::string(row.param.name); });

// The fixture supplies AddDive, which returns the new dive's id, and Db, the log these records are
// read from.
class RecordDiveTest : public AnalysisLogTest {};

// Dives 3 and 2 share the deepest value of 120, and dive 1 is shallower. The dive with lifetime
// number 2 is expected, not the first one added.
TEST_F(RecordDiveTest, TheLowestLifetimeNumberWinsATie)
{
    AddDive({{"LIFETIMEDIVENO", 3}, {"MDEPTH", 120.0}});
    const qint64 second = AddDive({{"LIFETIMEDIVENO", 2}, {"MDEPTH", 120.0}});
    AddDive({{"LIFETIMEDIVENO", 1}, {"MDEPTH", 80.0}});
    EXPECT_EQ(RecordDiveId(Db(), Extreme::Deepest), second);
}

// Both record values, 98.4 and 70.2, are fractions, so the dive is matched by the fractional value
// itself. The same dive holds two records.
TEST_F(RecordDiveTest, AFractionalRecordIsFoundByItsValue)
{
    AddDive({{"LIFETIMEDIVENO", 1}, {"VISIBILITY", 30.0}, {"TEMP", 71.6}});
    const qint64 clear = AddDive({{"LIFETIMEDIVENO", 2}, {"VISIBILITY", 98.4}, {"TEMP", 70.2}});
    EXPECT_EQ(RecordDiveId(Db(), Extreme::BestVisibility), clear);
    EXPECT_EQ(RecordDiveId(Db(), Extreme::Coldest), clear);
}

// A visibility of 0, an empty string and a Null all count as "no visibility" for the
// worst-visibility record.
TEST_F(RecordDiveTest, TheWorstVisibilityLeavesOutDivesWithoutOne)
{
    AddDive({{"LIFETIMEDIVENO", 1}, {"VISIBILITY", 0}});
    AddDive({{"LIFETIMEDIVENO", 2}, {"VISIBILITY", ""}});
    AddDive({{"LIFETIMEDIVENO", 3}, {"VISIBILITY", db::Value()}});
    // ReadExtremes takes what OpenExtremes returns and yields one value per Extreme, indexed by
    // the enum cast to size_t.
    const ExtremeValues unrecorded = ReadExtremes(*OpenExtremes(Db()));
    EXPECT_TRUE(unrecorded[static_cast<size_t>(Extreme::WorstVisibility)].IsNull());
    EXPECT_EQ(RecordText(Extreme::WorstVisibility, unrecorded[static_cast<size_t>(Extreme::WorstVisibility)], 1, 1),
              " FT");
    // With no counted visibility, the record is Null, its text is just the unit, and no dive is
    // named.
    EXPECT_EQ(RecordDiveId(Db(), Extreme::WorstVisibility), std::nullopt);

    const qint64 murky = AddDive({{"LIFETIMEDIVENO", 4}, {"VISIBILITY", 15}});
    // MDEPTH 0 on this dive checks that only worst visibility drops zeros. The deepest record
    // below reads 0.
    AddDive({{"LIFETIMEDIVENO", 5}, {"VISIBILITY", 60}, {"MDEPTH", 0}});
    const ExtremeValues recorded = ReadExtremes(*OpenExtremes(Db()));
    EXPECT_EQ(recorded[static_cast<size_t>(Extreme::WorstVisibility)].ToLong(), 15);
    EXPECT_EQ(RecordDiveId(Db(), Extreme::WorstVisibility), murky);
    EXPECT_EQ(recorded[static_cast<size_t>(Extreme::Deepest)].ToLong(), 0) << "the other extremes keep their zeros";
}

// An empty log names no dive and gives a Null first extreme. A dive whose LIFETIMEDIVENO is Null
// is not named either, even though it holds the only time.
TEST_F(RecordDiveTest, AnEmptyLogOrAMissingNumberNamesNoDive)
{
    EXPECT_EQ(RecordDiveId(Db(), Extreme::Deepest), std::nullopt);
    const ExtremeValues none = ReadExtremes(*OpenExtremes(Db()));
    EXPECT_TRUE(none[0].IsNull());
    AddDive({{"LIFETIMEDIVENO", db::Value()}, {"BTIME", 40}});
    EXPECT_EQ(RecordDiveId(Db(), Extreme::Longest), std::nullopt);
}

// 2^31 + 1 = 2147483649 lies past the signed 32-bit range. The expected id is that full 64-bit
// value.
TEST_F(RecordDiveTest, ARecordDiveNumberedPast32BitsIsNamedWhole)
{
    const qint64 high = (qint64{1} << 31) + 1;
    AddDive({{"DIVEID", high}, {"LIFETIMEDIVENO", 1}, {"MDEPTH", 120.0}});
    EXPECT_EQ(RecordDiveId(Db(), Extreme::Deepest), high);
}

} // namespace
} // namespace kvl::test
