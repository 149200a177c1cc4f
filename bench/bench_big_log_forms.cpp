// The forms a diver opens first, shown offscreen on logs of 5,000 and 50,000 dives (200
// samples each, companions, and a location and a dive site of its own in the catalogs):
// the first showing of the dive record after start-up, the dives listing dropped down
// under the tool bar, and a step onto a dive picked in the listing with the dive record
// open. Each is timed to its first paint. The start-up road opens the log as start-up
// does, shows the diver's form and then the dive record, whose first showing leaves the
// diver's form and so makes the session's first write; it also gives the longest stretch
// in which the window could not repaint, with the whole-file check run at that write (as
// before) and started when the log opens.
// Goals: under 0.5 s at 5,000 dives, under 1 s at 50,000, and 50,000 within twice 5,000.
// A short run (KVL_BENCH_SHORT=1) uses logs of 500 and 5,000 dives with few samples.

#include "bench/BenchRun.h"
#include "bench/FormBench.h"
#include "dive/DiveFrm.h"
#include "dive/DivesListingFrm.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/RegisterForms.h"
#include "shell/core/DiveRows.h"
#include "shell/core/FormCode.h"
#include "shell/core/FormTable.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Units.h"
#include "tests/support/BigLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

using namespace kvl;

test::BigLogShape Shape(int dives)
{
    return {.dives = dives,
            .samplesPerDive = bench::ShortRun() ? 10 : 200,
            .downloaded = true,
            .peoplePerKind = 50,
            .names = dives};
}

// The log of this many dives, made once per run.
const QString& LogOf(int dives)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[dives];
    if (path.isEmpty()) {
        path = dir.filePath(QString("dives%1.dlg").arg(dives));
        test::MakeBigLog(path, Shape(dives));
    }
    return path;
}

// Takes every window away and closes the log.
void CloseAll()
{
    DestroyMainFrm();
    for (int code = FormCode::Personal; code <= FormCode::Queries; ++code)
        delete ExistingForm(code);
    DivesListingFrm::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gv = Global_Vars{};
}

void ClickSideBar(const char* key)
{
    MainFrm().SmartBar->Items(key).SetSelected(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The number of dives of the log StartUpOn left open; 0 after another road's start-up.
int startedOn = 0;

// The unit flags read, the dive list on its current dive, the window and the personal
// page shown, as start-up leaves them after the log is open.
void ShowAsStartUpDoes()
{
    InitUnitFlags();
    ShowCurrentLTD();
    MainFrm().show();
    ClickSideBar("Personal");
}

void StartAfresh()
{
    CloseAll();
    test::EnsureApplication();
    static const bool registered = (RegisterChildForms(), true);
    (void)registered;
}

// The main window on the log of this many dives as start-up leaves it.
void StartUpOn(int dives)
{
    if (startedOn == dives)
        return;
    StartAfresh();
    bench::OpenLogAsStartUpLeavesIt(LogOf(dives));
    ShowAsStartUpDoes();
    startedOn = dives;
}

// Lays the widget out and paints it now, as the first paint after a command does.
void Paint(QWidget& widget)
{
    QCoreApplication::sendPostedEvents();
    widget.repaint();
}

// The side bar's "Dive" from the personal page, to the record's first paint.
void BM_FirstShowingOfTheDiveRecord(benchmark::State& state)
{
    StartUpOn(int(state.range(0)));
    for (auto _ : state) {
        ClickSideBar("Dive");
        Paint(DiveFrm::Instance());
        state.PauseTiming();
        ClickSideBar("Personal");
        state.ResumeTiming();
    }
}

// The tool bar's dives listing dropped down, to its first paint.
void BM_DivesListing(benchmark::State& state)
{
    StartUpOn(int(state.range(0)));
    DivesListingFrm& listing = DivesListingFrm::Instance();
    for (auto _ : state) {
        MainFrm().SmartUI1->DropDown("LTD");
        Paint(listing);
        state.PauseTiming();
        listing.hide();
        state.ResumeTiming();
    }
}

// A dive picked in the listing with the dive record open, to the record's paint of it.
void BM_StepOntoADiveFromTheListing(benchmark::State& state)
{
    const int dives = int(state.range(0));
    StartUpOn(dives);
    ClickSideBar("Dive");
    DivesListingFrm& listing = DivesListingFrm::Instance();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainFrm().SmartUI1->DropDown("LTD");
        Paint(listing);
        state.ResumeTiming();
        listing.Grid_Click(++round * 7919 % dives);
        Paint(DiveFrm::Instance());
    }
    ClickSideBar("Personal");
}

// Where the whole-file check of the first write runs (the benchmark's second argument).
enum class CheckRoad { AtTheWrite, FromTheOpen };

// Start-up on the log of this many dives: the log opened by the window as start-up opens
// it, then the diver's form. AtTheWrite puts back the check run at the first write.
void StartUpAsTheProgram(int dives, CheckRoad road)
{
    StartAfresh();
    startedOn = 0;
    gv.SortOrder = "LIFETIMEDIVENO ASC";
    gv.LogFilePath = LogOf(dives);
    MainFrm().LoadDatabase();
    ResetDiveList();
    if (road == CheckRoad::AtTheWrite)
        gv.DB->GuardWrites([](db::Database& log) { CheckLogPages(log); });
    ShowAsStartUpDoes();
}

// The side bar's "Dive" at once after start-up, to the record's first paint.
void BM_StartUpThenTheDiveRecord(benchmark::State& state)
{
    const auto road = CheckRoad(state.range(1));
    double longestFreeze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartUpAsTheProgram(int(state.range(0)), road);
        state.ResumeTiming();
        bench::FreezeProbe probe;
        ClickSideBar("Dive");
        Paint(DiveFrm::Instance());
        longestFreeze = std::max(longestFreeze, probe.LongestMs());
    }
    state.counters["longest_freeze_ms"] = longestFreeze;
}

void Register(int dives)
{
    for (const CheckRoad road : {CheckRoad::AtTheWrite, CheckRoad::FromTheOpen})
        benchmark::RegisterBenchmark("BM_StartUpThenTheDiveRecord", BM_StartUpThenTheDiveRecord)
            ->Args({dives, int(road)})
            ->ArgNames({"dives", "check_from_the_open"})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench::Runs(3));
    for (auto [name, bench] : {std::pair{"BM_FirstShowingOfTheDiveRecord", &BM_FirstShowingOfTheDiveRecord},
                               std::pair{"BM_DivesListing", &BM_DivesListing},
                               std::pair{"BM_StepOntoADiveFromTheListing", &BM_StepOntoADiveFromTheListing}})
        benchmark::RegisterBenchmark(name, bench)->Arg(dives)->Unit(benchmark::kMillisecond)->Iterations(bench::Runs(5));
}

} // namespace

int main(int argc, char** argv)
{
    // Every benchmark of one log before the next log is made.
    const bool shortRun = kvl::bench::ShortRun();
    Register(shortRun ? 500 : 5'000);
    Register(shortRun ? 5'000 : 50'000);
    kvl::bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseAll();
    return 0;
}
