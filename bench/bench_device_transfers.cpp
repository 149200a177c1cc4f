// The download window's transfers over the paced pseudo-terminal, against the
// protocol's floor (every byte both ways at 960 bytes a second plus the fixed
// pauses; goal: at most 1.05 times it), each timed from the moment the diver can
// press Start (the window's opening, its interface test and the unit's sleep, is
// reported apart as opening_s):
//  - a whole download: from Start until ten dives (three shorter ones in a short
//    run) are saved, the archive is written and the log is renumbered; then, on
//    the same link, a bare client makes the same reads (the log pages twice), and KVL's time over the
//    bare client's is the host's own share whatever the machine's load (goal: at
//    most 1.03);
//  - the same download on a line whose first index page fails its sum once: every
//    later page is then taken when two reads agree; its time over the clean one's
//    (in a short run it goes in process on a virtual clock, to stay quick);
//  - a settings write with 51 legs: wake, log pages (each read twice), 14 pages
//    written with acknowledgement and read-back, the log pages read once more,
//    and the clock.

#include "bench/BareClient.h"
#include "bench/BenchRun.h"
#include "bench/DeviceLog.h"
#include "device/CommBar.h"
#include "device/CommFrm.h"
#include "device/core/DeviceImage.h"
#include "platform/serial/InProcessPort.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "platform/widgets/CheckList.h"
#include "settings/core/SettingsRecords.h"
#include "shell/core/Global_Vars.h"
#include "tests/platform/serial/qt/DevsimProcess.h"
#include "tests/support/KvlTest.h"
#include "tools/devsim/sim/Device.h"
#include "tools/devsim/sim/Fixture.h"
#include "tools/devsim/sim/InProcessSim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

using namespace kvl;

constexpr double LineBytesPerSecond = 960.0;
// The wake and the one that confirms the firmware revision.
constexpr int WakeBytes = 2 * (2 + 17);
constexpr int PageReadBytes = 6 + 18;
constexpr int LogPages = 19;
// Each log page is read twice (the reads must agree).
constexpr int LogPageReads = 2 * LogPages;
constexpr int IndexPages = 50;
// Write frame and its 0x00, the acknowledgement, then the read-back.
constexpr int PageWriteBytes = 20 + 1 + 1 + PageReadBytes;
constexpr int ClockBytes = 9 + 1;
constexpr int Legs = 51;
constexpr int WrittenPages = 1 + Legs / settings::LegsPerPage + 1;

double downloadRatio = 0;
double bareRatio = 0;
double writeRatio = 0;
double downloadSeconds = 0;
double noisyRatio = 0;
double noisyOverClean = 0;

// A program folder with a fresh log, and dialogs that report any message.
struct Environment : bench::DeviceBenchHome {
    Environment()
        : DeviceBenchHome([](const QString& f) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(f)); })
    {
    }
    void FreshLog(const QString& name) { bench::FreshDeviceLog(home.filePath(name)); }
};

Environment& Env()
{
    static Environment env;
    return env;
}

// The device the download reads.
QString DownloadFixture()
{
    return bench::ShortRun() ? QStringLiteral("three_dives.json") : QStringLiteral("ten_dives.json");
}

// Its dives as the device lays them out; none when the fixture cannot be read.
devsim::BuiltFixture DownloadDives()
{
    devsim::Device device;
    devsim::BuiltFixture built;
    if (!devsim::LoadFixture(devsim::FixturesDir() + "/" + DownloadFixture(), device, &built))
        return {};
    return built;
}

// The download's reads by the bare client on the devsim at `path`: wake, the log
// pages, the index pages with their pauses and every dive's pages. Its seconds,
// or 0 when an exchange failed.
double BareDownloadSeconds(const QString& path, const devsim::BuiltFixture& built)
{
    bench::BareClient client(path);
    if (!client.IsOpen() || built.dives.empty())
        return 0;
    std::vector<int> pages;
    for (int p = DevicePage::Identity; p <= DevicePage::Settings; ++p)
        pages.push_back(p);
    for (int p = DevicePage::FirstLeg; p <= DevicePage::LastLeg; ++p)
        pages.push_back(p);
    QElapsedTimer timer;
    timer.start();
    bool ok = client.Wake();
    for (int p : pages)
        ok = ok && client.ReadPageAgreed(p);
    for (int p = DevicePage::FirstIndex; ok && p <= DevicePage::LastIndex; ++p) {
        ok = client.ReadPage(p);
        usleep(useconds_t(LinkTiming::IndexPagePause * 1e6));
    }
    for (const devsim::PlacedDive& dive : built.dives) {
        for (int p = dive.startPage; ok && p != dive.endPage; p = NextRingPage(p))
            ok = client.ReadPage(p);
        ok = ok && client.ReadPage(dive.endPage);
    }
    return ok ? timer.nsecsElapsed() / 1e9 : 0;
}

// Opens the window in `mode` on a paced devsim of `fixture`, lets its opening run
// (opening_s) and times `work` from there, as the diver presses Start; the ratio
// to `floor`. With `bare` (the fixture's dives), the bare client then makes
// the download's reads on the same link.
// The devsim's options (paced unless told otherwise); the transfer's seconds go to `seconds`.
struct Line {
    QStringList options = {"--pace"};
    double* seconds = nullptr;
};

void Paced(benchmark::State& state, const QString& fixture, quint8 mode, double floor, double& ratio,
           const std::function<bool(CommFrm&)>& work, const devsim::BuiltFixture* bare = nullptr, const Line& line = {})
{
    for (auto _ : state) {
        test::DevsimProcess sim(fixture, line.options);
        if (sim.PtyPath().isEmpty()) {
            state.SkipWithError("devsim did not come up");
            return;
        }
        qputenv("KVL_PORT", sim.PtyPath().toLocal8Bit());
        SteadyClock clock;
        QtSerialPort port;
        gv.CommMode = mode;
        CommFrm frm(port, clock);
        // The window's opening tests the interface and sleeps the unit once it shows;
        // the diver presses Start after that: the transfer is timed from then.
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        state.counters["opening_s"] = timer.nsecsElapsed() / 1e9;
        timer.restart();
        const bool ok = work(frm);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError("the transfer failed");
            return;
        }
        ratio = seconds / floor;
        if (line.seconds)
            *line.seconds = seconds;
        state.counters["floor_s"] = floor;
        state.counters["measured_s"] = seconds;
        state.counters["ratio"] = ratio;
        if (!bare)
            continue;
        port.Close();
        const double bareSeconds = BareDownloadSeconds(sim.PtyPath(), *bare);
        if (bareSeconds <= 0) {
            state.SkipWithError("the bare client's reads failed");
            return;
        }
        bareRatio = bareSeconds / floor;
        state.counters["bare_s"] = bareSeconds;
        state.counters["bare_ratio"] = bareRatio;
        state.counters["kvl_over_bare"] = seconds / bareSeconds;
    }
}

// Start, every dive ticked and saved: true when all were stored.
bool DownloadAll(CommFrm& frm, qint64 dives)
{
    frm.Cmd_ItemClick(CmdKey::Start);
    frm.Cmd_ItemClick(CmdKey::SelectAll);
    frm.Cmd_ItemClick(CmdKey::SaveDives);
    return frm.Cmd->Items(CmdKey::Message).Text() == "Saving dives...completed." &&
           gv.DB->Scalar("Select count(*) from DIVEDATA").ToLong() == dives;
}

int ProfilePages(const devsim::BuiltFixture& built)
{
    int pages = 0;
    for (const devsim::PlacedDive& dive : built.dives)
        pages += RingPageCount(dive.startPage, dive.endPage);
    return pages;
}

// A short run's download in process, on the simulator's virtual clock, with the
// fault given: its pauses and windows cost no time, so that it stays quick.
void InProcess(benchmark::State& state, const QString& fixture, const QString& fault,
               const std::function<bool(CommFrm&)>& work)
{
    for (auto _ : state) {
        devsim::Device device;
        devsim::Fault f;
        if (!devsim::LoadFixture(devsim::FixturesDir() + "/" + fixture, device) || !devsim::ParseFault(fault, f)) {
            state.SkipWithError("the simulator could not be set up");
            return;
        }
        device.AddFault(f);
        VirtualClock clock;
        devsim::InProcessSim sim(device, [&clock] { return clock.Now(); });
        InProcessPort port(sim);
        clock.SetPending([&port] { return port.HasPending(); });
        qputenv("KVL_PORT", Env().home.path().toLocal8Bit());   // a port that is there; the device is in process
        gv.CommMode = DownloadMode;
        CommFrm frm(port, clock);
        if (!work(frm)) {
            state.SkipWithError("the transfer failed");
            return;
        }
        state.counters["virtual_s"] = clock.Now();
    }
}

void BM_PacedDownloadOfTenDives(benchmark::State& state)
{
    Env().FreshLog("download.dlg");
    const devsim::BuiltFixture built = DownloadDives();
    const qint64 dives = qint64(built.dives.size());
    const int pages = LogPageReads + IndexPages + ProfilePages(built);
    state.counters["pages"] = pages;
    const double floor = (WakeBytes + pages * PageReadBytes) / LineBytesPerSecond + IndexPages * LinkTiming::IndexPagePause;
    Paced(state, DownloadFixture(), DownloadMode, floor, downloadRatio,
          [dives](CommFrm& frm) { return DownloadAll(frm, dives); }, &built, {{"--pace"}, &downloadSeconds});
}
BENCHMARK(BM_PacedDownloadOfTenDives)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The first index page's sum fails once: it is read again after the pause, and
// every later index and profile page is read twice.
void BM_PacedDownloadOnALineThatFailedOnce(benchmark::State& state)
{
    Env().FreshLog("noisy.dlg");
    const devsim::BuiltFixture built = DownloadDives();
    const qint64 dives = qint64(built.dives.size());
    const int pages = LogPageReads + 2 * (IndexPages + ProfilePages(built));
    state.counters["pages"] = pages;
    const double floor = (WakeBytes + pages * PageReadBytes) / LineBytesPerSecond +
                         IndexPages * LinkTiming::IndexPagePause + LinkTiming::ChecksumPause;
    const QString fault = QStringLiteral("badsum:page=%1,count=1").arg(DevicePage::FirstIndex);
    if (bench::ShortRun()) {
        InProcess(state, DownloadFixture(), fault, [dives](CommFrm& frm) { return DownloadAll(frm, dives); });
        return;
    }
    double seconds = 0;
    Paced(state, DownloadFixture(), DownloadMode, floor, noisyRatio,
          [dives](CommFrm& frm) { return DownloadAll(frm, dives); }, nullptr, {{"--pace", "--fault", fault}, &seconds});
    if (downloadSeconds > 0) {
        noisyOverClean = seconds / downloadSeconds;
        state.counters["over_clean"] = noisyOverClean;
    }
}
BENCHMARK(BM_PacedDownloadOnALineThatFailedOnce)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PacedSettingsWriteOf51Legs(benchmark::State& state)
{
    Env().FreshLog("write.dlg");
    constexpr qint32 QX07 = 6774;
    std::vector<settings::NavLegRow> legs;
    for (int n = 1; n <= Legs; ++n)
        legs.push_back({n, n * 7 % 361, 60 + n, n % 2 ? -1 : 0, 0});
    settings::WriteSettingsRow(*gv.DB, {QX07, settings::EditedSerial},
                               {{"MAXDEPTH", 200}, {"EDT", 130}, {"PO2", 150}, {"BACKLIGHT", 2}, {"DIVESAMPLE", 1},
                                {"SYSTEMCLOCK", settings::SetDeviceClock}});
    settings::ReplaceLegs(*gv.DB, {QX07, settings::EditedSerial}, legs);
    const double floor =
        (WakeBytes + (LogPageReads + LogPages) * PageReadBytes + WrittenPages * PageWriteBytes + ClockBytes) /
        LineBytesPerSecond;
    Paced(state, QStringLiteral("ten_dives.json"), WriteSettingsMode, floor, writeRatio, [](CommFrm& frm) {
        frm.Cmd_ItemClick(CmdKey::Start);
        return frm.Cmd->Items(CmdKey::Message).Text() == "Writing Setting to QX07...Completed!";
    });
}
BENCHMARK(BM_PacedSettingsWriteOf51Legs)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kvl::bench::Initialize(&argc, argv);
    Env();
    benchmark::RunSpecifiedBenchmarks();
    if (downloadRatio > 0)
        std::printf("Paced download of ten dives: %.3f times the protocol's floor (goal: at most 1.05)\n",
                    downloadRatio);
    if (downloadRatio > 0 && bareRatio > 0)
        std::printf("  the bare client's same reads: %.3f times the floor; KVL / bare client: %.3f (goal: at most "
                    "1.03)\n",
                    bareRatio, downloadRatio / bareRatio);
    if (noisyRatio > 0 && noisyOverClean > 0)
        std::printf("  on a line that failed once: %.3f times its floor, %.3f times the clean download's time\n",
                    noisyRatio, noisyOverClean);
    if (writeRatio > 0)
        std::printf("Paced settings write of 51 legs: %.3f times the protocol's floor (goal: at most 1.05)\n",
                    writeRatio);
    benchmark::Shutdown();
    gv = Global_Vars{};
    return 0;
}
