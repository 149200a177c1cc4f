// Opening the download window with the simulator on a pseudo-terminal: the window is
// built, shown, finds the interface, tests it and puts the device to sleep. A timer
// on the main thread ticks every 5 ms meanwhile; the longest stretch without a tick
// is how long the window did not answer. Goals: the window shows within 0.1 s and
// never goes 0.1 s unanswered.
// A short run paces the pauses at a tenth of their length.

#include "bench/BenchRun.h"
#include "bench/DeviceLog.h"
#include "device/CommBar.h"
#include "device/CommFrm.h"
#include "device/core/TransferMode.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "shell/core/Global_Vars.h"
#include "tests/platform/serial/qt/DevsimProcess.h"
#include "tests/support/ScopedEnv.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace kvl;

// The program folder, with dialogs that report any message instead of showing it.
bench::DeviceBenchHome& Home()
{
    static bench::DeviceBenchHome home(
        [](const QString& f) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(f)); });
    return home;
}

void BM_OpenDownloadWindow(benchmark::State& state)
{
    bench::FreshDeviceLog(Home().home.filePath("window.dlg"));
    test::DevsimProcess sim("three_dives.json");
    if (sim.PtyPath().isEmpty()) {
        state.SkipWithError("devsim did not come up");
        return;
    }
    test::ScopedEnv port("KVL_PORT", sim.PtyPath().toLocal8Bit());
    double shownMs = 0, openedMs = 0, unansweredMs = 0;
    bool found = true;
    for (auto _ : state) {
        gv.CommMode = DownloadMode;
        SteadyClock clock(bench::ShortRun() ? 0.1 : 1.0);
        QtSerialPort serial;
        QElapsedTimer timer;
        bench::FreezeProbe probe;
        timer.start();
        auto window = std::make_unique<CommFrm>(serial, clock);
        window->show();
        shownMs = timer.nsecsElapsed() / 1e6;
        // Done once the interface was tested and the device put to sleep.
        const auto tested = [&] { return !window->Cmd->Items(CmdKey::Message).Text().isEmpty(); };
        while ((!tested() || window->RoutineRunning()) && timer.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        openedMs = timer.nsecsElapsed() / 1e6;
        unansweredMs = probe.LongestMs();
        found = found && window->M.VavedaverFound;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (!found)
        state.SkipWithError("the interface was not found");
    state.counters["shown_ms"] = shownMs;
    state.counters["opened_ms"] = openedMs;
    state.counters["longest_unanswered_ms"] = unansweredMs;
}
BENCHMARK(BM_OpenDownloadWindow)->Unit(benchmark::kMillisecond)->Iterations(bench::Runs(3))->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return kvl::bench::RunAll(argc, argv);
}
