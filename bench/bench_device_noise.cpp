// The download window's transfers on a noisy line: the simulator flips, drops or
// doubles each byte either way with the rate given (1e-3, 3e-3, 1e-2), in process
// on a virtual clock, 40 seeds a rate. Each run is judged against what a clean run
// stores and what the unit must hold:
//  - a download of ten dives: the dives it stored against the clean download's rows
//    (dive, samples, settings copy); a stored dive that differs is a damaged store,
//    a download that ends before every dive is stored is a failure, said when a
//    message box, the bar's message or a dive's line tells of it (said_failures);
//  - a settings write of six legs: a write reported whole while the unit or the
//    log differs from the clean write's is a damaged store; one reported failed
//    while the unit holds every page of the edited set is a false failure.
// Each run's time (the virtual clock's and the line's at 960 bytes a second) over the
// clean run's is reported as its mean and its largest (time_over_clean,
// worst_time_over_clean).
// Goals at 1e-2: downloads whole in at least 32 of 40, writes in at least 36,
// nothing damaged at any rate, a noisy download at most 6 times a clean one.
// The counts are the figures; a short run makes one run of each.

#include "bench/BenchRun.h"
#include "bench/DeviceLog.h"
#include "device/CommBar.h"
#include "device/CommFrm.h"
#include "platform/serial/InProcessPort.h"
#include "platform/widgets/CheckList.h"
#include "settings/core/SettingsRecords.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/KvlTest.h"
#include "tests/support/StoredRows.h"
#include "tools/devsim/sim/Device.h"
#include "tools/devsim/sim/Fixture.h"
#include "tools/devsim/sim/InProcessSim.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using namespace kvl;

constexpr qint32 QX07 = 6774;
constexpr int WrittenPages[] = {DevicePage::Settings, 48, 49};

// The messages of a noisy line are expected.
struct Environment : bench::DeviceBenchHome {
    Environment() : DeviceBenchHome([](const QString&) {})
    {
        qputenv("KVL_PORT", home.path().toLocal8Bit());   // a port that is there; the device is in process
    }
    void FreshLog() { bench::FreshDeviceLog(home.filePath("noise.dlg")); }
};

Environment& Env()
{
    static Environment env;
    return env;
}

// The bytes both ways between the port and the unit: the virtual clock passes the
// windows and pauses, not the line's time at 960 bytes a second.
class LineMeter : public InProcessDevice {
public:
    explicit LineMeter(InProcessDevice& device) : device_(device) {}
    DeviceReply Receive(const QByteArray& bytes) override
    {
        bytes_ += bytes.size();
        DeviceReply reply = device_.Receive(bytes);
        for (const QByteArray& chunk : reply.chunks)
            bytes_ += chunk.size();
        return reply;
    }
    double Seconds() const { return double(bytes_) / 960.0; }

private:
    InProcessDevice& device_;
    qint64 bytes_ = 0;
};

// One window on the simulated unit, on a line with the given noise (none for 0).
struct Run {
    devsim::Device device;
    VirtualClock clock;
    devsim::InProcessSim sim{device, [this] { return clock.Now(); }};
    LineMeter meter{sim};
    InProcessPort port{meter};
    std::unique_ptr<CommFrm> frm;

    // The clock's time and the line's.
    double Elapsed() const { return clock.Now() + meter.Seconds(); }

    Run(const QString& fixture, double rate, unsigned seed)
    {
        devsim::LoadFixture(devsim::FixturesDir() + "/" + fixture, device);
        if (rate > 0) {
            devsim::Fault noise;
            devsim::ParseFault(QStringLiteral("noise:rate=%1,seed=%2").arg(rate).arg(seed), noise);
            device.AddFault(noise);
        }
        clock.SetPending([this] { return port.HasPending(); });
    }
    CommFrm& Open(quint8 mode)
    {
        gv.CommMode = mode;
        frm = std::make_unique<CommFrm>(port, clock);
        return *frm;
    }
    QByteArray Page(int page) const
    {
        const devsim::Page& p = device.PageAt(page);
        return QByteArray(reinterpret_cast<const char*>(p.data()), devsim::PageSize);
    }
};

// Whether the log holds a firmware revision the unit ("TARQX07 V2B 0001") does not have.
bool WrongRevision()
{
    const auto wrong = [](const QString& table) {
        return gv.DB->Scalar("Select count(*) from " + table + " where FIRMWAREREV <> '' and FIRMWAREREV <> '2B' ;")
            .ToLong();
    };
    return wrong("DC_SETTINGS") + wrong("DIVEDATA") > 0;
}

// Says on the error stream which rows of a damaged store differ from the clean run's.
void ReportDamage(const QString& run, const QString& stored, const QString& clean)
{
    const QStringList got = stored.split('\n');
    const QStringList want = clean.split('\n');
    std::fprintf(stderr, "%s stored damaged (%lld rows for %lld):\n", qPrintable(run), qint64(got.size()),
                 qint64(want.size()));
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString g = got.value(i), w = want.value(i);
        if (g != w)
            std::fprintf(stderr, "  row %lld: %s\n     not %s\n", qint64(i), qPrintable(g), qPrintable(w));
    }
}

struct Tally {
    int runs = 0, whole = 0, failed = 0, saidFailures = 0, damaged = 0, falseFailures = 0, wrongRevisions = 0;
    double timeOverClean = 0, worstTimeOverClean = 0, cleanSeconds = 0;
    void AddTime(double seconds, double clean)
    {
        cleanSeconds = clean;
        const double ratio = clean > 0 ? seconds / clean : 0;
        timeOverClean += ratio;
        worstTimeOverClean = std::max(worstTimeOverClean, ratio);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["runs"] = runs;
        state.counters["said_failures"] = saidFailures;
        state.counters["time_over_clean"] = runs > 0 ? timeOverClean / runs : 0;
        state.counters["worst_time_over_clean"] = worstTimeOverClean;
        state.counters["clean_s"] = cleanSeconds;
        state.counters["whole"] = whole;
        state.counters["failed"] = failed;
        state.counters["damaged_stores"] = damaged;
        state.counters["false_failures"] = falseFailures;
        state.counters["wrong_revisions"] = wrongRevisions;
    }
};

int RunsPerRate()
{
    return bench::ShortRun() ? 1 : 40;
}

double RateOf(const benchmark::State& state)
{
    return double(state.range(0)) * 1e-4;
}

// What the window told of a failure since `promptsBefore` prompts were shown: its
// messages, the bar's message when it tells of one, and the dives' lines that do;
// empty when it told of none.
QString FailureSaid(const CommFrm& f, size_t promptsBefore)
{
    QStringList said;
    const auto& prompts = Env().dialogs.Prompts();
    for (size_t i = promptsBefore; i < prompts.size(); ++i)
        said << prompts[i].text.section('\n', 0, 0);
    const QString message = f.Cmd->Items(CmdKey::Message).Text();
    if (message.contains("fail", Qt::CaseInsensitive) || message.contains("Time Out") ||
        message.contains("Could not"))
        said << message;
    for (const auto& item : f.DivesList->AllItems())
        if (item->Caption().contains("Failed") || item->Caption().contains("Invalid"))
            said << item->Caption();
    return said.join(" / ");
}

// Says on the error stream how a run that failed ended.
void ReportFailure(const QString& run, const QString& said)
{
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(run), said.isEmpty() ? "nothing said" : qPrintable(said));
}

struct DownloadOutcome {
    std::map<qint64, QString> dives;
    QString failureSaid;
    double seconds = 0;
};

// Downloads every dive of the unit: the dives stored, whether a failure was said, the time taken.
DownloadOutcome Download(Run& run)
{
    Env().FreshLog();
    const size_t prompts = Env().dialogs.Prompts().size();
    const double start = run.Elapsed();
    CommFrm& f = run.Open(DownloadMode);
    f.Cmd_ItemClick(CmdKey::Start);
    f.Cmd_ItemClick(CmdKey::SelectAll);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    return {test::StoredDiveRows(), FailureSaid(f, prompts), run.Elapsed() - start};
}

void BM_NoisyDownloads(benchmark::State& state)
{
    const QString fixture = QStringLiteral("ten_dives.json");
    Run clean(fixture, 0, 0);
    const DownloadOutcome cleanRun = Download(clean);
    const std::map<qint64, QString>& expected = cleanRun.dives;
    if (expected.size() != 10) {
        state.SkipWithError("the clean download did not store the unit's dives");
        return;
    }
    Tally tally;
    for (auto _ : state) {
        for (int n = 0; n < RunsPerRate(); ++n) {
            Run run(fixture, RateOf(state), unsigned(1000 + n));
            const DownloadOutcome outcome = Download(run);
            const std::map<qint64, QString>& stored = outcome.dives;
            ++tally.runs;
            tally.AddTime(outcome.seconds, cleanRun.seconds);
            tally.wrongRevisions += WrongRevision();
            bool damaged = false;
            for (const auto& [diveNo, rows] : stored) {
                if (expected.count(diveNo) && expected.at(diveNo) == rows)
                    continue;
                damaged = true;
                ReportDamage(QStringLiteral("rate %1, seed %2: dive %3").arg(RateOf(state)).arg(1000 + n).arg(diveNo), rows,
                             expected.count(diveNo) ? expected.at(diveNo) : QString());
            }
            tally.damaged += damaged;
            tally.whole += !damaged && stored.size() == expected.size();
            const bool failed = stored.size() != expected.size();
            tally.failed += failed;
            tally.saidFailures += failed && !outcome.failureSaid.isEmpty();
            if (failed)
                ReportFailure(QStringLiteral("download at rate %1, seed %2").arg(RateOf(state)).arg(1000 + n),
                              outcome.failureSaid);
            tally.falseFailures += failed;   // the unit holds every dive whole
        }
    }
    tally.Report(state);
}
BENCHMARK(BM_NoisyDownloads)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The edited set: six legs, pages 5, 48 and 49 to write.
void EditSixLegs()
{
    settings::WriteSettingsRow(*gv.DB, {QX07, settings::EditedSerial},
                               {{"MAXDEPTH", 200}, {"EDT", 130}, {"PO2", 150}, {"BACKLIGHT", 2}, {"DIVESAMPLE", 1},
                                {"SYSTEMCLOCK", settings::KeepDeviceClock}});
    std::vector<settings::NavLegRow> legs;
    for (int n = 1; n <= 6; ++n)
        legs.push_back({n, n * 50, 60 * n, n % 2 ? -1 : 0, 0});
    settings::ReplaceLegs(*gv.DB, {QX07, settings::EditedSerial}, legs);
}

struct WriteOutcome {
    bool whole = false;
    QString failureSaid;
    double seconds = 0;
    std::map<int, QByteArray> unitPages;
    QString unitRows;
};

WriteOutcome Write(Run& run)
{
    Env().FreshLog();
    EditSixLegs();
    const size_t prompts = Env().dialogs.Prompts().size();
    const double start = run.Elapsed();
    CommFrm& f = run.Open(WriteSettingsMode);
    f.Cmd_ItemClick(CmdKey::Start);
    WriteOutcome out;
    out.whole = f.SettingsWritten();
    out.seconds = run.Elapsed() - start;
    out.failureSaid = FailureSaid(f, prompts);
    for (int page : WrittenPages)
        out.unitPages[page] = run.Page(page);
    out.unitRows = test::StoredRows("Select * from DC_SETTINGS where DCSERIALNO <> ? ;", {settings::EditedSerial}, {"FIRMWAREREV"}) +
                   test::StoredRows("Select * from DC_NAV where DCSERIALNO <> ? order by LEGNO ;", {settings::EditedSerial}, {});
    return out;
}

void BM_NoisyWrites(benchmark::State& state)
{
    Run clean(QStringLiteral("three_dives.json"), 0, 0);
    const WriteOutcome expected = Write(clean);
    if (!expected.whole) {
        state.SkipWithError("the clean write did not complete");
        return;
    }
    Tally tally;
    for (auto _ : state) {
        for (int n = 0; n < RunsPerRate(); ++n) {
            Run run(QStringLiteral("three_dives.json"), RateOf(state), unsigned(2000 + n));
            const WriteOutcome got = Write(run);
            ++tally.runs;
            tally.AddTime(got.seconds, expected.seconds);
            tally.wrongRevisions += WrongRevision();
            const bool unitWhole = got.unitPages == expected.unitPages;
            if (got.whole) {
                const bool damaged = !unitWhole || got.unitRows != expected.unitRows;
                tally.damaged += damaged;
                tally.whole += !damaged;
            } else {
                ++tally.failed;
                tally.saidFailures += !got.failureSaid.isEmpty() && !unitWhole;
                ReportFailure(QStringLiteral("write at rate %1, seed %2").arg(RateOf(state)).arg(2000 + n), got.failureSaid);
                tally.falseFailures += unitWhole;
            }
        }
    }
    tally.Report(state);
}
BENCHMARK(BM_NoisyWrites)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kvl::bench::Initialize(&argc, argv);
    Env();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvl::gv = kvl::Global_Vars{};
    return 0;
}
