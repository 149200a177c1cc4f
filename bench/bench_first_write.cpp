// The whole-file check a log gets before its first write, on a diver's log of 10,000
// dives with 50 samples each and on one of 50,000 dives with 200 samples each: the check
// alone, and the first write after an opening (the open road's checks, then the first
// write, which waits for the whole-file check started at the opening, then one dive's
// memo); and the same for a log the program closed sound and that is opened again
// unchanged, which takes its verdict without the check. Goals on this machine: the check
// under 300 ms at 10,000 dives; the reopened log's first write within 1 s of the opening
// at 50,000 dives. A short run (KVL_BENCH_SHORT=1) uses logs of 1,000 and 5,000 dives
// with few samples.

#include "bench/BenchRun.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

namespace {

using namespace kvl;

using Shape = std::pair<int, int>;   // dives, samples per dive

const Shape kDiversLog = bench::ShortRun() ? Shape{1'000, 10} : Shape{10'000, 50};
const Shape kBigLog = bench::ShortRun() ? Shape{5'000, 10} : Shape{50'000, 200};

// The log of this shape, made once per run.
const QString& LogOf(const Shape& shape)
{
    static QTemporaryDir dir;
    static std::map<Shape, QString> paths;
    QString& path = paths[shape];
    if (path.isEmpty()) {
        path = dir.filePath(QString("dives%1x%2.dlg").arg(shape.first).arg(shape.second));
        test::MakeBigLog(path, {shape.first, shape.second});
    }
    return path;
}

Shape ShapeOf(const benchmark::State& state)
{
    return {int(state.range(0)), int(state.range(1))};
}

void Count(benchmark::State& state)
{
    state.counters["dives"] = double(state.range(0));
    state.counters["samples"] = double(state.range(0)) * double(state.range(1));
}

void BM_WholeFileCheck(benchmark::State& state)
{
    OpenedLog opened = OpenCheckedLog(LogOf(ShapeOf(state)));
    for (auto _ : state)
        CheckLogPages(*opened.db);
    Count(state);
}

void BM_OpenAndFirstWrite(benchmark::State& state)
{
    const QString& path = LogOf(ShapeOf(state));
    int n = 0;
    for (auto _ : state) {
        OpenedLog opened = OpenCheckedLog(path);
        opened.db->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {QString::number(++n)});
    }
    Count(state);
}

// Opens the log, makes the write at n, and closes it as the program does.
void OpenWriteAndClose(const QString& path, int n)
{
    OpenedLog opened = OpenCheckedLog(path);
    opened.db->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {QString::number(n)});
    NoteVerdictAtClose(*opened.db);
}

void BM_ReopenedUnchangedFirstWrite(benchmark::State& state)
{
    const QString& path = LogOf(ShapeOf(state));
    int n = 0;
    OpenWriteAndClose(path, ++n);   // the close that notes the log sound
    for (auto _ : state)
        OpenWriteAndClose(path, ++n);
    Count(state);
}

void Register()
{
    for (const Shape& shape : {kDiversLog, kBigLog}) {
        for (auto [name, bench] : {std::pair{"BM_WholeFileCheck", &BM_WholeFileCheck},
                                   std::pair{"BM_OpenAndFirstWrite", &BM_OpenAndFirstWrite},
                                   std::pair{"BM_ReopenedUnchangedFirstWrite", &BM_ReopenedUnchangedFirstWrite}})
            benchmark::RegisterBenchmark(name, bench)
                ->Args({shape.first, shape.second})
                ->ArgNames({"dives", "samples"})
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    kvl::bench::StartApplication();
    static QTemporaryDir home;   // the program's settings, where the closes note the logs
    qputenv("KVL_HOME", QDir::toNativeSeparators(home.path()).toLocal8Bit());
    Register();
    return kvl::bench::RunAll(argc, argv);
}
