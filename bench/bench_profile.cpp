// The profile view on a log of a million samples (500 downloaded dives of 2,000
// samples): opening a dive's profile, drawing it, one cursor step and one dive step
// with the view open. Goals: open under 20 ms, draw under 5 ms, cursor step under
// 1 ms, dive step under 30 ms.
// The profile of one long dive (200,000 samples, 111 hours): opening it (the window
// does not answer meanwhile), drawing it, a cursor step, and the memory the program
// holds while the view shows it and keeps after the view is closed. Goals: open under
// 0.3 s, nothing kept after the close.
// A short run uses 20 dives and a long dive of 20,000 samples.

#include "analysis/DetailsFrm.h"
#include "bench/BenchRun.h"
#include "platform/widgets/PictureBox.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Units.h"
#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

using namespace kvl;

struct ProfileLog {
    QTemporaryDir dir;
    std::unique_ptr<DetailsFrm> form;

    ProfileLog()
    {
        test::EnsureApplication();
        gv.DB = test::MakeBigLog(dir.filePath("big.dlg"), {bench::ShortRun() ? 20 : 500, 2000, 1, true, true});
        gv.DBIsOpen = true;
        InitUnitFlags();
        gv.DiveListSQL = "Select * from DIVEDATA ORDER by LIFETIMEDIVENO ASC";
        gv.rsDiveData = gv.DB->OpenRecordset(gv.DiveListSQL);
        gv.rsDiveData->SetAbsolutePosition(gv.rsDiveData->RecordCount() / 2);
        gv.CurrentDiveID = gv.rsDiveData->Field("DIVEID").ToLong();
        LoadCurrentDive();
        MainFrm();   // the window that holds the child forms
        form = std::make_unique<DetailsFrm>();
        form->Graph->setFixedSize(1000, 600);
        form->show();
        QApplication::processEvents();
        form->Form_Load();
    }
};

ProfileLog& Log()
{
    static ProfileLog log;
    return log;
}

void BM_OpenProfile(benchmark::State& state)
{
    DetailsFrm& form = *Log().form;
    for (auto _ : state)
        form.Detail_Initinfo();
    state.counters["samples"] = form.SampleCount;
}
BENCHMARK(BM_OpenProfile)->Unit(benchmark::kMillisecond);

void BM_DrawGraph(benchmark::State& state)
{
    DetailsFrm& form = *Log().form;
    for (auto _ : state)
        form.Detail_DrawGraph();
}
BENCHMARK(BM_DrawGraph)->Unit(benchmark::kMillisecond);

void BM_CursorStep(benchmark::State& state)
{
    DetailsFrm& form = *Log().form;
    form.GraphControl_ItemClick("FirstData");
    for (auto _ : state) {
        if (form.CursorIndex >= form.SampleCount - 1) {
            state.PauseTiming();
            form.GraphControl_ItemClick("FirstData");
            state.ResumeTiming();
        }
        form.GraphControl_ItemClick("NextData");
    }
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMicrosecond);

void BM_DiveStep(benchmark::State& state)
{
    DetailsFrm& form = *Log().form;
    for (auto _ : state) {
        gv.rsDiveData->MoveNext();
        if (gv.rsDiveData->EOF())
            gv.rsDiveData->MoveFirst();
        gv.CurrentDiveID = gv.rsDiveData->Field("DIVEID").ToLong();
        LoadCurrentDive();
        form.Detail_Initinfo();
    }
}
BENCHMARK(BM_DiveStep)->Unit(benchmark::kMillisecond);

// The log of the one long dive, opened in place of the big log while a long-dive
// benchmark runs.
class LongDive {
public:
    LongDive()
    {
        Log();   // the application and the main window
        const int samples = bench::ShortRun() ? 20'000 : 200'000;
        log_ = test::MakeBigLog(dir_.filePath("long.dlg"), {1, samples, 1, true, true});
    }

    // Makes the long dive current; the big log comes back when the returned guard goes.
    auto Current()
    {
        std::swap(gv.DB, log_);
        ShowFirstDive();
        return std::unique_ptr<LongDive, void (*)(LongDive*)>(this, [](LongDive* dive) {
            std::swap(gv.DB, dive->log_);
            ShowFirstDive();
        });
    }

private:
    static void ShowFirstDive()
    {
        gv.rsDiveData = gv.DB->OpenRecordset(gv.DiveListSQL);
        gv.CurrentDiveID = gv.rsDiveData->Field("DIVEID").ToLong();
        LoadCurrentDive();
    }

    QTemporaryDir dir_;
    std::unique_ptr<db::Database> log_;
};

LongDive& Long()
{
    static LongDive dive;
    return dive;
}

// The memory the program holds, in MB.
double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// A profile view of its own, of the graph's size in the big log's view.
std::unique_ptr<DetailsFrm> LongDiveForm()
{
    auto form = std::make_unique<DetailsFrm>();
    form->Graph->setFixedSize(1000, 600);
    form->show();
    QApplication::processEvents();
    return form;
}

// Opens the long dive's view and closes it again: the memory held while it shows and
// kept once it is gone (MB, above what the program held before it first showed; the
// first of the long-dive benchmarks, so that no earlier view's memory hides it).
void BM_LongProfileMemory(benchmark::State& state)
{
    const auto current = Long().Current();
    static const double before = ResidentMB();
    double held = 0, kept = 0;
    for (auto _ : state) {
        std::unique_ptr<DetailsFrm> form = LongDiveForm();
        form->Detail_Initinfo();
        held = ResidentMB() - before;
        form.reset();
        QApplication::processEvents();
        kept = ResidentMB() - before;
    }
    state.counters["held_MB"] = held;
    state.counters["kept_MB"] = kept;
}
BENCHMARK(BM_LongProfileMemory)->Unit(benchmark::kMillisecond)->Iterations(bench::Runs(3));

void BM_OpenLongProfile(benchmark::State& state)
{
    const auto current = Long().Current();
    const std::unique_ptr<DetailsFrm> form = LongDiveForm();
    for (auto _ : state)
        form->Detail_Initinfo();
    state.counters["samples"] = form->SampleCount;
}
BENCHMARK(BM_OpenLongProfile)->Unit(benchmark::kMillisecond)->Iterations(bench::Runs(5));

void BM_DrawLongGraph(benchmark::State& state)
{
    const auto current = Long().Current();
    const std::unique_ptr<DetailsFrm> form = LongDiveForm();
    form->Detail_Initinfo();
    for (auto _ : state)
        form->Detail_DrawGraph();
}
BENCHMARK(BM_DrawLongGraph)->Unit(benchmark::kMillisecond);

void BM_LongCursorStep(benchmark::State& state)
{
    const auto current = Long().Current();
    const std::unique_ptr<DetailsFrm> form = LongDiveForm();
    form->Detail_Initinfo();
    form->GraphControl_ItemClick("FirstData");
    for (auto _ : state)
        form->GraphControl_ItemClick(form->CursorIndex >= form->SampleCount - 1 ? "FirstData" : "NextData");
}
BENCHMARK(BM_LongCursorStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kvl::bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Log().form.reset();
    gv = Global_Vars{};
    benchmark::Shutdown();
    return 0;
}
