/*
 * Shares the fixture and helpers for the export tests. ExportTest fixes the diver name, the sort
 * order, a point decimal separator and metric units before each test, and after it resets the
 * separator, the export sink and the delimiter. Its Add…Dive helpers write DIVEDATA rows and
 * DIVEDETAILS samples through InsertRow. BreakingSink wraps the file sink so that writes fail once
 * a byte budget is spent. ExpectGolden compares an output file with a golden file and reports the
 * first line that differs.
 */
#pragma once
// A small log for the text exports: a downloaded dive with samples, alarms, a tank
// switch and an other record; a dive entered by hand; and a gauge dive. The golden
// files beside this header hold the bytes the exports must write.

#include "platform/runtime/Runtime.h"
#include "reports/core/ExportFile.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/Files.h"
#include "tests/support/ProfileLog.h"

#include <gtest/gtest.h>


namespace kvl::test {

// Every test starts on a fresh log from ProfileLogTest; ids returned by the Add helpers are valid
// only within that test.
class ExportTest : public ProfileLogTest {
protected:
    void SetUp() override
    {
        ProfileLogTest::SetUp();
        gv.DiverName = "Ann Diver";
        gv.SortOrder = "LIFETIMEDIVENO ASC";
        // Output with decimals must not depend on the machine's regional settings, so the
        // separator is fixed to a point; tests that want a comma set it themselves.
        Runtime::SetDecimalSeparator(QLatin1Char('.'));
        SetUnits(false);
    }
    void TearDown() override
    {
        Runtime::SetDecimalSeparator(QChar());
        // The sink and delimiter are global, so a test that replaced them would otherwise affect
        // the next one.
        InstallExportSink({});
        ExportDelimiter.clear();
        ProfileLogTest::TearDown();
    }

    // Every unit flag 1 (imperial) or 0 (metric).
    static void SetUnits(bool imperial)
    {
        const quint8 flag = imperial ? 1 : 0;
        // UnitTime stays 0 in both systems, so a test wanting another time format sets it after
        // calling this.
        gv.UnitSystem = gv.UnitDate = gv.UnitDepth = gv.UnitTemp = gv.UnitPressure = gv.UnitCylinder = flag;
        gv.UnitTime = 0;
    }

    static void AddSample(qint64 diveId, int ordno, Columns columns)
    {
        // DIVEID and ORDNO go first so each sample row needs only its own columns; ORDNO gives the
        // sample order.
        columns.insert(columns.begin(), {{"DIVEID", diveId}, {"ORDNO", ordno}});
        InsertRow(*gv.DB, "DIVEDETAILS", columns);
    }

    // LTD 1: 2009/05/21 14:05, 45 minutes, 98.4 ft, nitrox 32 and 50, receiver on.
    qint64 AddDownloadedDive()
    {
        const qint64 id = AddDive({{"LIFETIMEDIVENO", 1}, {"DIVENO", 7},       {"MODELID", 6774},
                                   {"MODELSERNO", 12345}, {"DIVEDATE", "2009/05/21"}, {"DIVETIME", "14:05"},
                                   {"STIME", "01:30"},    {"MDEPTH", 98.4},    {"BTIME", 45},
                                   {"TEMP", 77},          {"FO2", 32},         {"FO2GAS2", 50},
                                   {"FO2GAS3", 0},        {"SNAPSHOT", 0},     {"DATATYPE", 1},
                                   {"VARI", 2},           {"RECVON", -1},      {"TANK1ON", -1}});
        // Sample 2 holds the alarm, link-loss, switch and tank-2 values and a TEMP of 0; sample 4
        // at BTIME 3725 gives the 01:02:05 elapsed time.
        AddSample(id, 1, {{"BTIME", 0},   {"DEPTH", 0},   {"VARI", 0},   {"VSTATUS", 0}, {"SDEPTH", 0},
                          {"TEMP", 77},   {"ALARM", 0},   {"TLBG", 0},   {"O2BG", 0},    {"ATRM", 0},
                          {"NTIME", 5940}, {"LOSTLINK", 0}, {"SWITCHED", 0}, {"TANKNO", 1}});
        AddSample(id, 2, {{"BTIME", 90},  {"DEPTH", 33},  {"VARI", 5},   {"VSTATUS", 3}, {"SDEPTH", 10},
                          {"TEMP", 0},    {"ALARM", 3},   {"TLBG", 3},   {"O2BG", 1},    {"ATRM", 5},
                          {"NTIME", 125}, {"LOSTLINK", -1}, {"SWITCHED", -1}, {"TANKNO", 2}});
        AddSample(id, 3, {{"RECORDTYPE", 0x40}});   // kept by the download, no sample
        AddSample(id, 4, {{"BTIME", 3725}, {"DEPTH", 20}, {"VARI", 4},   {"VSTATUS", 1}, {"SDEPTH", 0},
                          {"TEMP", 76},   {"ALARM", 16},  {"TLBG", 12},  {"O2BG", 0},    {"ATRM", 12},
                          {"NTIME", 6000}, {"LOSTLINK", 0}, {"SWITCHED", 0}, {"TANKNO", 2}});
        return id;
    }

    // LTD 2: entered by hand.
    qint64 AddManualDive()
    {
        return AddDive({{"LIFETIMEDIVENO", 2}, {"DIVENO", 0},   {"MODELID", 0},     {"MODELSERNO", 0},
                        {"DIVEDATE", "2009/05/22"}, {"DIVETIME", "09:00"}, {"STIME", ""}, {"MDEPTH", 40},
                        {"BTIME", 30},         {"TEMP", 68},    {"FO2", 0},         {"SNAPSHOT", 0},
                        {"DATATYPE", 0}});
    }

    // LTD 3: a gauge dive without the receiver.
    qint64 AddGaugeDive()
    {
        // GAUGEDIVE −1 and RECVON 0 with two samples at 0 and 60 s, stored at 50 F and 49 F.
        const qint64 id = AddDive({{"LIFETIMEDIVENO", 3}, {"DIVENO", 3},    {"MODELID", 6774},
                                   {"MODELSERNO", 12345}, {"DIVEDATE", "2009/05/23"}, {"DIVETIME", "23:30"},
                                   {"MDEPTH", 30},        {"BTIME", 12},    {"TEMP", 50},
                                   {"FO2", 0},            {"SNAPSHOT", 1},  {"DATATYPE", 1},
                                   {"VARI", 0},           {"GAUGEDIVE", -1}, {"RECVON", 0}});
        AddSample(id, 1, {{"BTIME", 0}, {"DEPTH", 0}, {"VARI", 0}, {"TEMP", 50}, {"VSTATUS", 8}});
        AddSample(id, 2, {{"BTIME", 60}, {"DEPTH", 30}, {"VARI", 1}, {"TEMP", 49}, {"VSTATUS", 0}});
        return id;
    }

    // Output files go under the test's home folder, so they are private to the test.
    QString Out(const QString& name) const { return Home() + "/" + name; }
};

// A writer that breaks once a number of bytes has gone through it.
class BreakingSink : public ExportSink {
public:
    // The wrapped file sink does the real work; this class only decides when writes start failing.
    BreakingSink(const QString& path, qint64 breakAfter) : file_(OpenExportFileSink(path)), left_(breakAfter) {}
    bool IsOpen() const override { return file_->IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        left_ -= bytes.size();
        // The budget is charged before the write, so a write pushing the running total past
        // breakAfter fails and never reaches the file; with breakAfter 0, any non-empty write
        // fails at once.
        return left_ >= 0 && file_->Write(bytes);
    }
    bool Commit() override { return file_->Commit(); }
    // A fixed reason lets tests match the error text exactly.
    QString ErrorText() const override { return "The disk is full."; }

private:
    std::unique_ptr<ExportSink> file_;
    qint64 left_;
};

inline QString GoldenPath(const QString& name)
{
    // KVL_GOLDEN_DIR is a build-time path macro, so golden files are found wherever the tests run
    // from.
    return QStringLiteral(KVL_GOLDEN_DIR) + "/" + name;
}

// Compares the file with the golden file byte for byte; on a mismatch names the first
// differing line.
inline void ExpectGolden(const QString& path, const QString& golden)
{
    const QByteArray expected = FileBytes(GoldenPath(golden));
    const QByteArray actual = FileBytes(path);
    // An empty golden file is treated as missing; the ASSERT returns from this helper only, not
    // from the calling test.
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << golden.toStdString();
    if (actual == expected)
        return;
    // Lines are split on '\n' only, so a '\r' stays on each line and a line-ending mismatch shows
    // as a differing line.
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        // value(i) yields an empty array past the end, so when one file is longer its extra first
        // line is compared against empty.
        const QByteArray w = want.value(i);
        const QByteArray g = got.value(i);
        if (w != g) {
            // Only the first differing line is reported, numbered from 1.
            ADD_FAILURE() << golden.toStdString() << " differs at line " << i + 1 << "\n  expected: ["
                          << w.toStdString() << "]\n  actual:   [" << g.toStdString() << "]";
            return;
        }
    }
}

} // namespace kvl::test
