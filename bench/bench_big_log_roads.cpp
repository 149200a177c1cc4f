// The roads whose work follows the size of the log, taken in the main window offscreen on
// logs of 300 and 50,000 dives (200 samples each) and, where the cost follows the number
// of dives, 150,000 dives of few samples: Delete all dives, the query that finds every
// dive (its result shown, and the memory it keeps once the form is closed), the
// renumbering after Delete this dive on dive #1 and the room made by Add Dive at the
// beginning, and the export dialog's list to its first paint. Each gives its time and the
// longest stretch in which the window could not repaint (longest_freeze_ms); the lists
// also give the most memory a run took (memory_grown_mb) and kept once closed.
// Goals: each within 3 times its 300-dive figure, or behind a progress window (its
// longest freeze then a few hundredths of a second).
// A short run (KVL_BENCH_SHORT=1) uses logs of 300 and 2,000 dives of few samples.

#include "analysis/QueriesFrm.h"
#include "bench/BenchRun.h"
#include "bench/FormBench.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/SmartSideBar.h"
#include "reports/DelimiterOption.h"
#include "shell/MDI_MainFrm.h"
#include "shell/RegisterForms.h"
#include "shell/core/DiveRows.h"
#include "shell/core/FormCode.h"
#include "shell/core/FormTable.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Units.h"
#include "tests/support/BigLog.h"

#include <QFile>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <vector>

namespace {

using namespace kvl;

int SamplesOf(int dives)
{
    return bench::ShortRun() || dives > 50'000 ? 2 : 200;
}

// The log of this many dives, made once per run.
const QString& LogOf(int dives)
{
    return test::BigLogMadeOnce({.dives = dives,
                                 .samplesPerDive = SamplesOf(dives),
                                 .downloaded = true,
                                 .peoplePerKind = 50,
                                 .names = std::min(dives, 10'000)});
}

// The program's memory in use now, in MB.
double ResidentMb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

ScriptedDialogs& Dialogs()
{
    static ScriptedDialogs dialogs;
    static const bool installed = (InstallDialogs(&dialogs), true);
    (void)installed;
    return dialogs;
}

void CloseAll()
{
    DestroyMainFrm();
    for (int code = FormCode::Personal; code <= FormCode::Queries; ++code)
        delete ExistingForm(code);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gv = Global_Vars{};
}

void ClickSideBar(const char* key)
{
    MainFrm().SmartBar->Items(key).SetSelected(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window on the log at path as start-up leaves it, the diver's form shown.
void StartUpOn(const QString& path)
{
    CloseAll();
    test::EnsureApplication();
    static const bool registered = (RegisterChildForms(), true);
    (void)registered;
    bench::OpenLogAsStartUpLeavesIt(path);
    InitUnitFlags();
    ShowCurrentLTD();
    MainFrm().show();
    ClickSideBar("Personal");
}

// A copy of the log of this many dives, for a road that changes it.
QString CopyOf(int dives)
{
    const QString copy = test::ScratchFile("work.dlg");
    QFile::remove(copy);
    QFile::copy(LogOf(dives), copy);
    return copy;
}

void Paint(QWidget& widget)
{
    QCoreApplication::sendPostedEvents();
    widget.repaint();
}

void BM_DeleteAllDives(benchmark::State& state)
{
    const int dives = int(state.range(0));
    double longestFreeze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartUpOn(CopyOf(dives));
        Dialogs().ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
        state.ResumeTiming();
        bench::FreezeProbe probe;
        MainFrm().SmartUI1_ItemClick("DeleteAllDives");
        longestFreeze = std::max(longestFreeze, probe.LongestMs());
        if (gv.DB->Scalar("Select count(*) from DIVEDATA").ToLong() != 0)
            state.SkipWithError("dives left");
    }
    state.counters["longest_freeze_ms"] = longestFreeze;
    CloseAll();
}

// "Run" with "All" ticked on the query form, to the result's first paint; then the form
// is closed.
void BM_QueryOfEveryDive(benchmark::State& state)
{
    StartUpOn(LogOf(int(state.range(0))));
    double longestFreeze = 0;
    double grown = 0;
    double kept = 0;
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClickSideBar("Queries");
        QueriesFrm& queries = QueriesFrm::Instance();
        queries.ClearInfo();
        const double before = ResidentMb();
        state.ResumeTiming();
        bench::FreezeProbe probe;
        queries.Cmd_ItemClick("Run");
        Paint(queries.Grid->View());
        longestFreeze = std::max(longestFreeze, probe.LongestMs());
        state.PauseTiming();
        found = queries.Grid->Rows();
        grown = std::max(grown, ResidentMb() - before);
        ClickSideBar("Personal");
        kept = std::max(kept, ResidentMb() - before);
        state.ResumeTiming();
    }
    state.counters["found"] = found;
    state.counters["longest_freeze_ms"] = longestFreeze;
    state.counters["memory_grown_mb"] = grown;
    state.counters["memory_kept_after_close_mb"] = kept;
}

// Delete this dive on dive #1 from the tool bar, with the dive record open: the later
// dives move down by one.
void BM_RenumberAfterDeletingDiveOne(benchmark::State& state)
{
    StartUpOn(CopyOf(int(state.range(0))));
    ClickSideBar("Dive");
    double longestFreeze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Dialogs().ExpectMsg("Are you sure to want to delete dive #1?", MsgAnswer::Yes);
        state.ResumeTiming();
        bench::FreezeProbe probe;
        MainFrm().SmartUI1_ItemClick("DeleteDive");
        longestFreeze = std::max(longestFreeze, probe.LongestMs());
    }
    Dialogs().VerifyAllUsed();
    state.counters["longest_freeze_ms"] = longestFreeze;
    CloseAll();
}

// The room Add Dive makes at the beginning of the log: every dive moves up by one.
void BM_RenumberForADiveAddedAtTheBeginning(benchmark::State& state)
{
    StartUpOn(CopyOf(int(state.range(0))));
    double longestFreeze = 0;
    for (auto _ : state) {
        bench::FreezeProbe probe;
        ShiftLifeTimeDivesUp();
        longestFreeze = std::max(longestFreeze, probe.LongestMs());
    }
    state.counters["longest_freeze_ms"] = longestFreeze;
    CloseAll();
}

// File > Export VURO Dive Data: the dialog with its list of every dive, to its first paint.
void BM_ExportDialog(benchmark::State& state)
{
    StartUpOn(LogOf(int(state.range(0))));
    double longestFreeze = 0;
    double grown = 0;
    for (auto _ : state) {
        const double before = ResidentMb();
        bench::FreezeProbe probe;
        {
            DelimiterOption dialog(&MainFrm());
            dialog.show();
            Paint(dialog);
            longestFreeze = std::max(longestFreeze, probe.LongestMs());
            state.PauseTiming();
            grown = std::max(grown, ResidentMb() - before);
        }
        state.ResumeTiming();
    }
    state.counters["longest_freeze_ms"] = longestFreeze;
    state.counters["memory_grown_mb"] = grown;
}

void Register(int dives)
{
    for (auto [name, bench, runs] : {std::tuple{"BM_DeleteAllDives", &BM_DeleteAllDives, 1},
                                     std::tuple{"BM_QueryOfEveryDive", &BM_QueryOfEveryDive, 3},
                                     std::tuple{"BM_RenumberAfterDeletingDiveOne", &BM_RenumberAfterDeletingDiveOne, 3},
                                     std::tuple{"BM_RenumberForADiveAddedAtTheBeginning",
                                                &BM_RenumberForADiveAddedAtTheBeginning, 3},
                                     std::tuple{"BM_ExportDialog", &BM_ExportDialog, 3}})
        benchmark::RegisterBenchmark(name, bench)
            ->Arg(dives)
            ->ArgName("dives")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench::Runs(runs));
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes =
        kvl::bench::ShortRun() ? std::vector<int>{300, 2'000} : std::vector<int>{300, 50'000, 150'000};
    for (const int dives : sizes)
        Register(dives);
    kvl::bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseAll();
    return 0;
}
