#pragma once
// How every benchmark program starts, and its short run: with KVL_BENCH_SHORT=1 each
// benchmark runs only briefly, to show that it still runs to the end (CI runs every
// program so); the figures of a short run mean nothing. A short run gives each benchmark
// a minimum time of a few milliseconds, one iteration where a benchmark sets its own
// count (Runs), and the paced device runs read fewer pages.

#include "tests/support/KvlTest.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kvl::bench {

inline bool ShortRun()
{
    return qEnvironmentVariableIntValue("KVL_BENCH_SHORT") != 0;
}

// For Iterations(): n, or 1 in a short run.
inline benchmark::IterationCount Runs(benchmark::IterationCount n)
{
    return ShortRun() ? 1 : n;
}

// benchmark::Initialize, with a short minimum time in a short run (a minimum time given
// on the command line still holds, as it comes later).
inline void Initialize(int* argc, char** argv)
{
    static char shortTime[] = "--benchmark_min_time=0.01";
    static std::vector<char*> args;
    args.assign(argv, argv + *argc);
    if (ShortRun() && !args.empty())
        args.insert(args.begin() + 1, shortTime);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    benchmark::Initialize(argc, args.data());
    if (benchmark::ReportUnrecognizedArguments(*argc, args.data()))
        std::exit(1);
}

// The whole of a benchmark program that needs nothing more (in place of BENCHMARK_MAIN).
inline int RunAll(int argc, char** argv)
{
    Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The longest stretch in which the window could not repaint since the probe was made:
// the longest gap between the ticks of a short timer, which ticks only while events run.
class FreezeProbe {
public:
    FreezeProbe()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        since_.start();
        timer_.start(5);
    }
    double LongestMs()
    {
        Tick();
        return double(longest_) / 1e6;
    }

private:
    void Tick()
    {
        longest_ = std::max(longest_, since_.nsecsElapsed());
        since_.restart();
    }
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Starts the program's QApplication offscreen (unless a platform is named) and finds the
// build's share folder, for a benchmark that drives windows.
inline void StartApplication()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureApplication();
}

} // namespace kvl::bench
