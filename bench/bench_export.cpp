// The text exports on large logs. Goals: the dive-details export of 10,000 downloaded
// dives with 100 samples each (a million sample lines) under 3 s with flat memory;
// the export dialog with its grid on that log under 300 ms; the profile and the DL7
// export of a dive of 3,600 samples under 50 ms each.

#include "bench/BenchRun.h"
#include "reports/DelimiterOption.h"
#include "reports/core/ExportDL7.h"
#include "reports/core/ExportDiveDetails.h"
#include "reports/core/ExportProfile.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using kvl::gv;

// One more dive of 3,600 samples, made the current dive.
void AddLongDive()
{
    // The dive row and all 3,600 sample rows go in one transaction, so they reach the log together
    // when Commit runs.
    kvl::db::Transaction tx(*gv.DB);
    gv.DB->Execute("INSERT INTO DIVEDATA (LIFETIMEDIVENO, DIVEDATE, DIVETIME, DIVENO, BTIME, MDEPTH, DATATYPE, "
                   "MODELID, MODELSERNO, RECVON, TANK1ON) VALUES (0, '2001/01/01', '10:00', 1, 120, 130, 1, 6774, "
                   "20511, -1, -1)");
    const qint64 id = gv.DB->LastInsertId();
    // Each sample is derived from its index i; i = 100 gives ORDNO 101, BTIME 200, DEPTH 40, VARI
    // 4, TEMP 70, SDEPTH 20, NTIME 500, ATRM 2 and ALARM 36.
    for (int i = 0; i < 3'600; ++i)
        gv.DB->Execute("INSERT INTO DIVEDETAILS (DIVEID, ORDNO, BTIME, DEPTH, VARI, TEMP, SDEPTH, NTIME, ATRM, ALARM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {id, i + 1, 2 * i, 30 + i % 90, i % 6, 70 + i % 5, (i % 7) * 10, 600 - i % 600, i % 14, i % 64});
    tx.Commit();
    // The record set holds only the new dive, and the profile and DL7 benchmarks pass no dive, so
    // they depend on this record set and CurrentDiveID.
    gv.rsDiveData = gv.DB->OpenRecordset("Select * from DIVEDATA where DIVEID = ? ;", {id});
    gv.CurrentDiveID = id;
    kvl::LoadCurrentDive();
}

// Owns the big log and every export output file in one temporary directory, and the list of dives
// that the dive-details benchmarks export.
struct ExportLog {
    QTemporaryDir dir;
    // Filled before AddLongDive runs, so it lists only the big log's dives, in LIFETIMEDIVENO
    // order, without the long dive.
    std::vector<kvl::ExportDive> dives;

    ExportLog(int diveCount, int samples)
    {
        kvl::test::EnsureApplication();
        kvl::test::BigLogShape shape;
        shape.dives = diveCount;
        shape.samplesPerDive = samples;
        shape.downloaded = true;
        // Drops the old record set before gv.DB is replaced by the new log.
        gv.rsDiveData.reset();
        gv.DB = kvl::test::MakeBigLog(dir.filePath("big.dlg"), shape);
        gv.SortOrder = "LIFETIMEDIVENO ASC";
        gv.DiverName = "Bench Diver";
        gv.UnitDepth = gv.UnitTemp = 0;
        const auto rs = gv.DB->OpenSnapshot("Select DIVEID, LIFETIMEDIVENO from DIVEDATA order by LIFETIMEDIVENO ;");
        for (; !rs->EOF(); rs->MoveNext())
            dives.push_back({rs->Field("DIVEID").ToLong(), rs->Field("LIFETIMEDIVENO").ToLong()});
        // Runs last so that the long dive, not a dive of the big log, is left current.
        AddLongDive();
    }
};

ExportLog& ManyDives()
{
    // Built on the first call only and shared by every benchmark in the process; that first call
    // sits outside any timed loop.
    static ExportLog log(10'000, 100);
    return log;
}

void Check(benchmark::State& state, const kvl::ExportOutcome& outcome)
{
    // Any status other than Done marks the run as failed, with the export's error text.
    if (outcome.status != kvl::ExportOutcome::Done)
        state.SkipWithError(("export failed: " + outcome.error).toStdString().c_str());
}

void DiveDetailsOf10000Dives(benchmark::State& state)
{
    ExportLog& log = ManyDives();
    // Each iteration writes the whole file again at the same path.
    for (auto _ : state)
        Check(state, kvl::ExportDiveDetailsFile(log.dir.filePath("details.txt"), log.dives, ","));
    state.counters["dives"] = static_cast<double>(log.dives.size());
}
BENCHMARK(DiveDetailsOf10000Dives)->Unit(benchmark::kMillisecond)->Iterations(kvl::bench::Runs(2));

// The same file through the dialog: every row ticked, one ExportDiveDetails per row.
void DialogExportOf10000Dives(benchmark::State& state)
{
    ExportLog& log = ManyDives();
    kvl::DelimiterOption dialog;
    // Every row is ticked once, before timing; the same dialog and ticks serve each iteration.
    dialog.Cmd_ItemClick("SelectAll");
    dialog.ExportFileName = log.dir.filePath("dialog.txt");
    for (auto _ : state) {
        // Each iteration needs this order: open the file, export one dive per ticked row, then
        // close it, where the outcome is checked.
        dialog.OpenExportFile();
        for (const kvl::ExportDive& dive : dialog.TickedDives())
            dialog.ExportDiveDetails(dive);
        Check(state, dialog.CloseExportFile());
    }
}
BENCHMARK(DialogExportOf10000Dives)->Unit(benchmark::kMillisecond)->Iterations(kvl::bench::Runs(2));

void ExportDialogOn10000Dives(benchmark::State& state)
{
    // Builds the log before the loop, so only the dialog's construction is timed.
    ManyDives();
    for (auto _ : state) {
        kvl::DelimiterOption dialog;
        // Reading LastRowLTD keeps the dialog's construction from being optimized away.
        benchmark::DoNotOptimize(dialog.LastRowLTD);
    }
}
BENCHMARK(ExportDialogOn10000Dives)->Unit(benchmark::kMillisecond)->Iterations(kvl::bench::Runs(3));

void ProfileOf3600Samples(benchmark::State& state)
{
    ExportLog& log = ManyDives();
    // Uses a semicolon delimiter, where the dive-details exports use a comma.
    for (auto _ : state)
        Check(state, kvl::ExportProfileFile(log.dir.filePath("profile.txt"), ";"));
}

void DL7Of3600Samples(benchmark::State& state)
{
    ExportLog& log = ManyDives();
    for (auto _ : state)
        Check(state, kvl::ExportDL7File(log.dir.filePath("dive.ZXU"), 1));
}

// No fixed iteration count here, so the benchmark library picks how many runs to time.
BENCHMARK(ProfileOf3600Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(DL7Of3600Samples)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kvl::bench::RunAll(argc, argv);
}
