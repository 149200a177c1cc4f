/*
 * Fixture for tests against a fresh log. SetUp resets the globals, makes a new log in the test's
 * home and opens it as gv.DB, and TearDown resets the globals before the base fixture tears down.
 * Dives and their samples are inserted into that log, and MakeCurrent then loads one as the
 * program's current dive.
 */
#include "tests/support/ProfileLog.h"

#include "shell/core/Global_Vars.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Units.h"

#include <algorithm>

namespace kvl::test {

namespace {

// An empty optional gives a default db::Value; a set one wraps its value.
template <typename T>
db::Value Maybe(const std::optional<T>& v)
{
    db::Value value;
    if (v)
        value = db::Value(*v);
    return value;
}

} // namespace

void ProfileLogTest::SetUp()
{
    KvlTest::SetUp();
    gv = Global_Vars{};
    const QString path = Home() + "/Profile.dlg";
    ASSERT_TRUE(MakeFreshLog(path));
    gv.DB = db::Database::Open(path);
    gv.DBIsOpen = true;
    InitUnitFlags();
}

void ProfileLogTest::TearDown()
{
    gv = Global_Vars{};
    KvlTest::TearDown();
}

qint64 ProfileLogTest::AddDive(const Columns& columns)
{
    return InsertRow(*gv.DB, "DIVEDATA", columns);
}

void ProfileLogTest::AddSamples(qint64 diveId, const std::vector<SampleRow>& rows)
{
    // All of a dive's samples are inserted in one transaction. ORDNO counts from 1 in the order
    // given, so three rows get 1, 2 and 3.
    db::Transaction tx(*gv.DB);
    int order = 0;
    for (const SampleRow& r : rows)
        InsertRow(*gv.DB, "DIVEDETAILS",
                  {{"DIVEID", diveId}, {"ORDNO", ++order}, {"BTIME", Maybe(r.time)},
                   {"DEPTH", Maybe(r.depth)}, {"TDEPTH", r.tdepth}, {"VARI", r.vari}, {"ALARM", r.alarm},
                   {"TEMP", Maybe(r.temp)}, {"PO2", Maybe(r.po2)}, {"RECORDTYPE", r.recordType}});
    tx.Commit();
}

void ProfileLogTest::AddTimes(qint64 diveId, const std::vector<int>& times)
{
    std::vector<SampleRow> rows;
    // Each time becomes a row built from it and 30.0, with the rest of SampleRow at its defaults.
    for (int t : times)
        rows.push_back({t, 30.0});
    AddSamples(diveId, rows);
}

// An override of a listed column replaces its value, and any other is appended. For example,
// {{"DIVENO", 2}, {"NOTES", x}} sets DIVENO to 2 and adds NOTES last. When a name repeats, the
// later override wins.
Columns DownloadedDive(Columns overrides)
{
    Columns columns{{"LIFETIMEDIVENO", 1}, {"DIVEDATE", "2025/02/14"}, {"DIVETIME", "10:00"}, {"DIVENO", 1},
                    {"BTIME", 10},         {"MDEPTH", 100},            {"FO2", 21},           {"DATATYPE", 1},
                    {"MODELID", 6774},     {"MODELSERNO", 20511},      {"SNAPSHOT", 0}};
    for (const auto& [name, value] : overrides) {
        const auto at = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.first == name; });
        if (at != columns.end())
            at->second = value;
        else
            columns.emplace_back(name, value);
    }
    return columns;
}

void ProfileLogTest::MakeCurrent(qint64 diveId)
{
    // A dive missing from DIVEDATA fails the test and returns before CurrentDiveID is set.
    gv.rsDiveData = gv.DB->OpenRecordset("Select * from DIVEDATA ORDER by LIFETIMEDIVENO ASC");
    ASSERT_TRUE(gv.rsDiveData->FindFirst("DIVEID", diveId));
    gv.CurrentDiveID = diveId;
    LoadCurrentDive();
}

void ProfileLogTest::SetImperial(bool imperial)
{
    // 1 is imperial and 0 metric; the unit flags are recomputed from it.
    gv.UnitSystem = imperial ? 1 : 0;
    UpdateUnitFlags();
}

} // namespace kvl::test
