// The restore of a backup and the backup of a log, each run as the window runs it (the
// restore's check of the backup on the main thread, the copy beside a progress window),
// on logs of 300 and 50,000 dives of 200 samples (a short run: 300 and 2,000 dives of 10
// samples). Besides the whole time, "longest_freeze_ms" is the longest the main thread
// went without answering a timer that pings it every 5 ms. Goal: that freeze within 3
// times its 300-dive figure at 50,000 dives.

#include "bench/BenchRun.h"
#include "platform/folders/Folders.h"
#include "platform/widgets/ProgressWindow.h"
#include "shell/core/LogRestore.h"
#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QDir>
#include <QCoreApplication>
#include <QProgressDialog>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using namespace kvl;

constexpr int kSmallLog = 300;
const int kBigLog = bench::ShortRun() ? 2'000 : 50'000;
const int kSamplesPerDive = bench::ShortRun() ? 10 : 200;

// The log of this many dives, made once per run.
const QString& LogOf(int dives)
{
    return test::BigLogMadeOnce({dives, kSamplesPerDive});
}

// Runs the road once a round, as the window runs it, and reports its longest freeze.
void TimeRoad(benchmark::State& state, const std::function<QString()>& road)
{
    double longest = 0;
    for (auto _ : state) {
        bench::FreezeProbe probe;
        const QString error = road();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        longest = std::max(longest, probe.LongestMs());
    }
    state.counters["dives"] = double(state.range(0));
    state.counters["longest_freeze_ms"] = longest;
}

void BM_Restore(benchmark::State& state)
{
    const QString backup = LogOf(int(state.range(0)));
    const QString target = test::ScratchFile("Restored.dlg");
    TimeRoad(state, [&] {
        BackupRestore restore(backup, target, {});
        ProgressWindow progress(nullptr, "Restore Data", "Restoring the data file...");
        QString error;
        progress.RunElsewhere([&](const WorkProgress& step) { error = restore.Run(step); });
        return error;
    });
}

void BM_Backup(benchmark::State& state)
{
    const QString log = LogOf(int(state.range(0)));
    const QString target = test::ScratchFile("Trip.bak");
    TimeRoad(state, [&] {
        ProgressWindow progress(nullptr, "Backup", "Backing up the data file...");
        QString error;
        progress.RunElsewhere([&](const WorkProgress& step) { error = BackUpLog(log, target, step); });
        return error;
    });
}

void Register()
{
    for (const int dives : {kSmallLog, kBigLog})
        for (auto [name, bench] : {std::pair{"BM_Restore", &BM_Restore}, std::pair{"BM_Backup", &BM_Backup}})
            benchmark::RegisterBenchmark(name, bench)
                ->Arg(dives)
                ->ArgName("dives")
                ->Iterations(bench::Runs(3))
                ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    kvl::bench::StartApplication();
    {
        // A window shown once before the rounds, as the program has shown its own: the
        // first window of a process costs a one-time setup that no road owns.
        QProgressDialog first;
        first.show();
        QCoreApplication::processEvents();
    }
    Register();
    return kvl::bench::RunAll(argc, argv);
}
