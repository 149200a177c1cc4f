// The first device family over the paced pseudo-terminal against the protocol's
// floor (bytes both ways at 960 bytes a second plus the fixed pauses; goal: at
// most 1.05 times it): the log and index pages, and setting the clock.

#include "bench/BenchRun.h"
#include "device/core/CommLink.h"
#include "device/core/FamilyA.h"
#include "device/core/TransferMode.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "shell/core/Global_Vars.h"
#include "tests/device/core/RecordingSurface.h"
#include "tests/platform/serial/qt/DevsimProcess.h"
#include "tests/support/KvlTest.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

using namespace kvl;

// Every floor divides its byte count by this line rate to get seconds.
constexpr double LineBytesPerSecond = 960.0;
// Bytes counted for one page read, both directions together.
constexpr int PageBytes = 6 + 18;
// Each log page is read twice (the reads must agree).
constexpr int Pages = 2 * (FamilyA::LogLastPage - FamilyA::LogFirstPage + 1) +
                      (FamilyA::IndexLastPage - FamilyA::IndexFirstPage + 1);
// Bytes counted for one register exchange, both directions together.
constexpr int RegisterBytes = 4 + 1;

// Paced sets these only on a successful run; main prints only a ratio above 0.
double readRatio = 0;
double clockRatio = 0;

// Members are declared in dependency order: members before surface, and both before comm, since
// their constructors take them.
struct Host {
    CommMembers members;
    test::RecordingSurface surface{members};
    CommLink comm;
    Host(LinkClock& clock, SerialPort& port) : comm(members, surface, clock) { comm.SetPort(&port); }
};

// Runs `work` against a paced devsim in family-A mode; the ratio of its time to `floor`.
void Paced(benchmark::State& state, double floor, double& ratio, const std::function<bool(Host&)>& work)
{
    test::EnsureApplication();
    // The family, the mode and the clock text SetDateTime sends are set once, before every
    // iteration.
    gv.DeviceFamily = 1;
    gv.CommMode = ReadSettingsMode;
    gv.DCDateText = QStringLiteral("07/04/09");
    gv.DCTimeText = QStringLiteral("15:30");
    for (auto _ : state) {
        // A fresh paced devsim for each iteration; declared first, it is destroyed after the port
        // and host.
        test::DevsimProcess sim("family_a.json", {"--pace"});
        SteadyClock clock;
        QtSerialPort port;
        Host host(clock, port);
        // An empty pty path or a failed open skips the benchmark and leaves the ratio at 0.
        if (sim.PtyPath().isEmpty() || !port.Open(sim.PtyPath())) {
            state.SkipWithError("devsim did not come up");
            return;
        }
        QElapsedTimer timer;
        // Starts after the port opens, so the devsim's start-up is not timed.
        timer.start();
        const bool ok = work(host);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError(qPrintable(host.surface.message));
            return;
        }
        // For example, a floor of 10 s and a measured 10.3 s give a ratio of 1.03, within the 1.05
        // goal.
        ratio = seconds / floor;
        state.counters["floor_s"] = floor;
        state.counters["measured_s"] = seconds;
        state.counters["ratio"] = ratio;
        port.Close();
    }
}

void BM_FamilyALogAndIndex(benchmark::State& state)
{
    Paced(state, Pages * PageBytes / LineBytesPerSecond, readRatio, [](Host& host) {
        host.comm.ReadLog();
        host.comm.ReadDivesIndex();
        return host.surface.message.endsWith(QLatin1String("Completed."));
    });
}
// One pass timed by wall clock, because the time is spent waiting on the paced line, not in the
// CPU.
BENCHMARK(BM_FamilyALogAndIndex)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_FamilyASetDateTime(benchmark::State& state)
{
    // ClockRegisterCount + 1 register exchanges at the line rate, plus one pause per register;
    // with 3 registers that is 20 bytes, about 0.021 s, plus three pauses.
    const double floor = (FamilyA::ClockRegisterCount + 1) * RegisterBytes / LineBytesPerSecond +
                         FamilyA::ClockRegisterCount * FamilyA::RegisterPause;
    Paced(state, floor, clockRatio, [](Host& host) {
        host.comm.SetDateTime();
        // The clock's success message ends in "Completed!", unlike the log read's "Completed.".
        return host.surface.message.endsWith(QLatin1String("Completed!"));
    });
}
BENCHMARK(BM_FamilyASetDateTime)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kvl::bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed after every benchmark has run, so the ratios read here are final.
    if (readRatio > 0)
        std::printf("Family A log and index: %.3f times the protocol's floor (goal: at most 1.05)\n", readRatio);
    if (clockRatio > 0)
        std::printf("Family A date and time: %.3f times the protocol's floor (goal: at most 1.05)\n", clockRatio);
    benchmark::Shutdown();
    return 0;
}
