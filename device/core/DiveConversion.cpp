/*
 * Turns one dive, located by its SA and EA ring pages in the downloaded image, into log rows.
 * ConvertDive inserts the DIVEDATA row first, shifting later lifetime numbers beforehand if asked.
 * It then decodes the settings copy at SA, the summary at EA together with the start page SA + 1,
 * and the samples from SA + 2 up to the page before EA, and writes each against the new DIVEID.
 * All of this runs in one db::Transaction that is committed only after the last sample batch.
 * Either catch block returns without committing and reports a user message along with the captured
 * exception.
 */
#include "device/core/DiveConversion.h"


#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

Q_LOGGING_CATEGORY(lcConvert, "kvl.device")

namespace kvl::device {

namespace {

constexpr int SampleBytes = 8;
constexpr int MaxStoredDepth = 401;
constexpr int MaxVari = 5;
constexpr int MinutesWindow = 600;
// Pages in the profile ring, FirstRing..LastRing inclusive; RingSpan uses this as its modulus.
constexpr int RingPages = DevicePage::LastRing - DevicePage::FirstRing + 1;
// Rows per insert statement when the samples are written.
constexpr int RowsPerInsert = 200;

int ByteAt(const QByteArray& bytes, int i)
{
    return i >= 0 && i < bytes.size() ? static_cast<quint8>(bytes[i]) : 0;
}

int FromBcd(int b)
{
    return (b / 16) * 10 + b % 16;
}

// Ring pages from `from` to `to`, both counted (from == to gives 1).
int RingSpan(int from, int to)
{
    // Adding RingPages before the modulus keeps the wrapped case positive: from 4094 to 115 gives
    // (115 - 4094 + 3982) % 3982 + 1 = 4, the pages 4094, 4095, 114 and 115.
    return (to - from + RingPages) % RingPages + 1;
}

struct SampleOutcome {
    bool stored = false;
    SampleRow row;
};

SampleOutcome DecodeSample(const QByteArray& s, int oxygenPercent, int& lastMinute)
{
    int sum = 0;
    for (int k = 0; k < SampleBytes; ++k)
        sum += ByteAt(s, k);
    SampleOutcome out;
    // An all-zero sample is blank; it is dropped without touching lastMinute.
    if (sum == 0)
        return out;
    SampleRow& row = out.row;
    row.RECORDTYPE = ByteAt(s, 0);
    // With bit 0x40 set the record is kept with its type only; depth, time and the other fields
    // stay 0, and it does not count toward the depth average or VARI.
    if (row.RECORDTYPE & 0x40) {
        row.depthSample = false;
        out.stored = true;
        return out;
    }
    row.DEPTH = std::min(ByteAt(s, 4) * 16 + ByteAt(s, 7) / 16, MaxStoredDepth);
    // The low six bits of byte 0 are hours, byte 1 is minutes and byte 2 is seconds; 0x01, 5, 30
    // give 3930 seconds.
    row.BTIME = (ByteAt(s, 0) & 63) * 3600 + ByteAt(s, 1) * 60 + ByteAt(s, 2);
    const int minute = row.BTIME / 60;
    // A sample is dropped if it lies past the 600-minute window, jumps more than 600 minutes
    // ahead, or goes back in time. lastMinute advances on every sample that passes this test, even
    // one the temperature check below then drops.
    if (minute > MinutesWindow || minute > lastMinute + MinutesWindow || minute < lastMinute)
        return out;
    lastMinute = minute;
    row.VARI = std::min(ByteAt(s, 3) / 32, MaxVari);
    row.TEMP = ByteAt(s, 6);
    if (row.TEMP == 0 || row.TEMP == 255)
        return out;
    row.ALARM = ByteAt(s, 5);
    const int f = oxygenPercent >= 21 ? oxygenPercent : 0;
    // PO2 scales the oxygen percent by absolute pressure in feet of sea water: 32 percent at 66 ft
    // gives 32 * 99 / 33 = 96. Below 21 percent it is 0.
    row.PO2 = f * (row.DEPTH + 33) / 33.0;
    out.stored = true;
    return out;
}

void InsertSamples(db::Database& db, RowId diveId, const std::vector<SampleRow>& rows)
{
    static const QString head = QStringLiteral(
        "Insert into DIVEDETAILS (DIVEID, ORDNO, SWITCHED, TANKNO, LOSTLINK, RECORDTYPE, DEPTH, TDEPTH, BTIME, "
        "VARI, VSTATUS, NTIME, SDEPTH, TLBG, O2BG, TEMP, ATRM, ALARM, PO2) values ");
    static const QString marks = QStringLiteral("(?,?,0,0,0,?,?,?,?,?,0,0,0,0,0,?,0,?,?)");
    // Rows are written 200 per statement; 450 rows make three statements of 200, 200 and 50.
    for (std::size_t first = 0; first < rows.size(); first += RowsPerInsert) {
        const std::size_t last = std::min(rows.size(), first + RowsPerInsert);
        QStringList tuples;
        db::Params params;
        params.reserve((last - first) * 10);
        for (std::size_t i = first; i < last; ++i) {
            const SampleRow& r = rows[i];
            tuples << marks;
            // Each row gets ten values, in the order of the ten placeholders in marks. ORDNO uses
            // the overall index i + 1, so the numbering runs on across batches.
            for (db::Value v : {db::Value(diveId), db::Value(static_cast<qint64>(i + 1)), db::Value(r.RECORDTYPE),
                                db::Value(r.DEPTH), db::Value(r.TDEPTH), db::Value(r.BTIME), db::Value(r.VARI),
                                db::Value(r.TEMP), db::Value(r.ALARM), db::Value(r.PO2)})
                params.push_back(std::move(v));
        }
        db.Execute(head + tuples.join(','), params);
    }
}

void WriteDiveSettings(db::Database& db, RowId diveId, const settings::SettingsValues& values)
{
    auto rs = db.OpenRecordset("Select * from DIVE_DC_SETTINGS Where DIVEID = ? ;", {diveId});
    // Edits the dive's settings row if one exists, otherwise adds it, then sets every decoded
    // column.
    if (rs->EOF()) {
        rs->AddNew();
        rs->SetField("DIVEID", diveId);
    } else {
        rs->Edit();
    }
    for (const auto& [column, value] : values)
        rs->SetField(column, value);
    rs->Update();
}

void WriteSummary(db::Database& db, RowId diveId, const DiveSummary& s, const DiveProfile& profile,
                  const db::Value& snapshot)
{
    // With no depth samples, avg is null and coalesce keeps the stored AVGDEPTH.
    const db::Value avg = profile.depthCount > 0 ? db::Value(profile.depthSum / profile.depthCount) : db::Value();
    db.Execute("Update DIVEDATA Set SNAPSHOT = ?, STIME = ?, MDEPTH = ?, TDEPTH = ?, BTIME = ?, FO2 = ?, "
               "FO2GAS2 = 0, FO2GAS3 = 0, MINIMUM = ?, TEMP = ?, GAUGEDIVE = 0, VIOLATION = 0, VARI = ?, "
               "RECVON = 0, EPSI = 0, EPSI2 = 0, EPSI3 = 0, RLOWBATT = 0, AIRCONSUMP = 0, XLOWBATT = 0, "
               "XLOWBATT2 = 0, XLOWBATT3 = 0, DECOMDIVE = 0, AVGDEPTH = coalesce(?, AVGDEPTH) "
               "Where DIVEID = ?",
               {snapshot, s.STIME, s.MDEPTH, s.TDEPTH, s.BTIME, s.FO2, s.MINIMUM, s.MINIMUM, profile.vari, avg,
                diveId});
}

} // namespace

DiveSummary DecodeSummary(const QByteArray& summaryPage, const QByteArray& startPage)
{
    const auto b = [&summaryPage](int i) { return ByteAt(summaryPage, i); };
    DiveSummary s;
    s.STIME = TwoDigits(FromBcd(ByteAt(startPage, 14))) + ":" + TwoDigits(FromBcd(ByteAt(startPage, 13)));
    // Byte 1 gives the high part of the maximum depth and the high nibble of byte 0 the low part;
    // the low nibble of byte 0 is TDEPTH.
    s.MDEPTH = b(1) * 16 + b(0) / 16;
    s.TDEPTH = b(0) & 15;
    const int seconds = b(4) * 3600 + b(3) * 60 + b(5);
    // Rounds up to whole minutes: 0 h 42 m 10 s is 2530 seconds, giving 43.
    s.BTIME = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    s.FO2 = b(6);
    s.MINIMUM = b(7);
    return s;
}

DiveProfile DecodeProfile(const Image& image, int sa, int ea, int oxygenPercent)
{
    DiveProfile profile;
    if (!IsRingPage(sa) || !IsRingPage(ea))
        return profile;
    // For SA 200 and EA 205 the span is 6 pages, so the samples come from 202, 203 and 204; a span
    // of 3 or fewer reads no pages.
    const int pages = RingSpan(sa, ea) - 3;   // less the settings copy, the start page and the summary
    int page = NextRingPage(NextRingPage(sa));
    int lastMinute = 0;
    for (int n = 0; n < pages; ++n, page = NextRingPage(page)) {
        const QByteArray data = PageBytes(image, page);
        // Each page's 16 data bytes hold two 8-byte samples.
        for (int half = 0; half < 2; ++half) {
            SampleOutcome s = DecodeSample(data.mid(half * SampleBytes, SampleBytes), oxygenPercent, lastMinute);
            if (!s.stored)
                continue;
            if (s.row.depthSample) {
                profile.depthSum += s.row.DEPTH;
                ++profile.depthCount;
                profile.vari = std::max(profile.vari, s.row.VARI);
            }
            profile.rows.push_back(s.row);
        }
    }
    return profile;
}

settings::SettingsValues DecodeDiveSettings(const QByteArray& settingsPage)
{
    return settings::DecodeSettingsBlock(settingsPage, settings::EdtForm::Bcd);
}

ConvertResult ConvertDive(db::Database& db, const Image& image, const DiveToConvert& dive)
{
    ConvertResult result;
    const DiveListRecord& r = dive.record;
    db::Transaction tx(db);
    try {
        // Later dives move up first so that lifetimeNo is free for the new row; inserting as 12
        // turns the existing 12 and above into 13 and above.
        if (dive.shiftLaterDives) {
            db.Execute("Update DIVEDATA Set LIFETIMEDIVENO = LIFETIMEDIVENO + 1 Where LIFETIMEDIVENO >= ?",
                       {dive.lifetimeNo});
        }
        // DATATYPE puts the dive mode above the low nibble: mode 1 gives 17, mode 0 gives 1.
        db.Execute("Insert into DIVEDATA (LIFETIMEDIVENO, DIVENO, MODELID, MODELSERNO, FIRMWAREREV, DIVEDATE, "
                   "DIVETIME, DATATYPE) values (?, ?, ?, ?, ?, ?, ?, ?)",
                   {dive.lifetimeNo, r.DiveNo, dive.modelId, dive.serial, dive.firmware, r.DiveDate, r.DiveTime,
                    r.DiveMode * 16 + 1});
        result.diveId = db.LastInsertId();
    } catch (const db::DbError& e) {
        qCWarning(lcConvert) << "adding dive" << r.DiveNo << "failed:" << e.Message();
        // Returns before tx.Commit. The message names the lifetime renumbering whenever
        // shiftLaterDives is set, whichever of the two statements failed.
        result.error = dive.shiftLaterDives ? "Error updating Life Time Dive No." : "Error adding new dive.";
        result.failure = std::current_exception();
        result.diveId = 0;
        return result;
    }
    try {
        const settings::SettingsValues diveSettings = DecodeDiveSettings(PageBytes(image, r.SA));
        WriteDiveSettings(db, result.diveId, diveSettings);
        const DiveSummary summary = DecodeSummary(PageBytes(image, r.EA), PageBytes(image, NextRingPage(r.SA)));
        // The samples' PO2 depends on the summary's FO2, so the summary is decoded first.
        const DiveProfile profile = DecodeProfile(image, r.SA, r.EA, summary.FO2);
        // The settings copy's DIVESAMPLE value fills the SNAPSHOT column.
        WriteSummary(db, result.diveId, summary, profile, settings::ValueOf(diveSettings, "DIVESAMPLE"));
        InsertSamples(db, result.diveId, profile.rows);
        // Commit comes only after every row is written; a DbError from any step above skips it.
        tx.Commit();
    } catch (const db::DbError& e) {
        qCWarning(lcConvert) << "storing dive" << r.DiveNo << "failed:" << e.Message();
        // A refusal by the file (damaged, full, busy, read-only, held) is no fault of the dive's data.
        result.error = db::KnownCause(e).isEmpty() ? "Dive Data Error" : "Error adding new dive.";
        result.failure = std::current_exception();
        result.diveId = 0;
    }
    return result;
}

RowId FirstDownloadedDive(db::Database& db, const std::vector<RowId>& diveIds)
{
    if (diveIds.empty())
        return 0;
    QStringList marks;
    db::Params params;
    for (RowId id : diveIds) {
        marks << QStringLiteral("?");
        params.push_back(id);
    }
    // Ordering by lifetime number, then DIVEID, sends ties to the lower id; an empty list or no
    // match yields 0.
    const db::Value first = db.Scalar("Select DIVEID from DIVEDATA where DIVEID in (" + marks.join(',') +
                                          ") order by LIFETIMEDIVENO, DIVEID limit 1 ;",
                                      params);
    return first.IsNull() ? 0 : first.ToLong();
}

} // namespace kvl::device
