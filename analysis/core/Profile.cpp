/*
 * Reads a dive's samples from DIVEDETAILS and turns them into what the profile graph and the
 * sample grid need. LoadProfileSamples steps the rows in ORDNO order and keeps only samples whose
 * times never go back; ClipSampleDepths can then cap their depths both in the log and in the kept
 * copies. AlarmState::Next is meant to be called once per sample, in order, because its fields
 * carry the alarm timers and latches from one sample to the next. ResamplingTime, BuildSegments,
 * ScreenSegments and PointAtTime work on parallel time, depth and band vectors that must hold at
 * least count entries, with times never decreasing. The text functions format one sample's cells
 * for the grid.
 */
#include "analysis/core/Profile.h"

#include "platform/db/DbInternal.h"
#include "platform/runtime/Runtime.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvl::profile {

bool IsSample(const db::Recordset& rs)
{
    return IsSample(rs.Field("BTIME"), rs.Field("DEPTH"), rs.Field("RECORDTYPE"));
}

bool IsSample(const db::Value& time, const db::Value& depth, const db::Value& recordType)
{
    // Only the OtherRecord bit of RECORDTYPE decides here; a row with any other RECORDTYPE bits
    // set is still a sample.
    return !time.IsNull() && !depth.IsNull() && (recordType.ToLong() & OtherRecord) == 0;
}

namespace {

quint8 ByteOf(const db::Value& value)
{
    // Out-of-range stored values are clamped rather than wrapped, so 300 gives 255 and -5 gives 0,
    // and a bad VARI or ALARM value cannot turn into some other band or alarm bit.
    return static_cast<quint8>(std::clamp<qint64>(value.ToLong(), 0, 255));
}

QString PlainNumber(double value)
{
    // Gives the shortest text that reads back as the same double, so 45.0 shows as 45 and 45.5 as
    // 45.5, with no trailing zeros.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The columns of the samples' query, in its order.
namespace SampleColumn {
// These indexes must follow the SELECT list in LoadProfileSamples; reordering only one of the two
// reads the wrong columns.
enum : int { RowId, Time, Depth, TDepth, Vari, Temp, PO2, Alarm, RecordType };
}

ProfileSample ReadSample(const db::Statement& rs)
{
    ProfileSample s;
    s.rowId = rs.Column(SampleColumn::RowId).ToLong();
    s.time = static_cast<qint32>(rs.Column(SampleColumn::Time).ToLong());
    s.depth = rs.Column(SampleColumn::Depth).ToDouble();
    s.tdepth = rs.Column(SampleColumn::TDepth).ToDouble();
    s.vari = ByteOf(rs.Column(SampleColumn::Vari));
    // TEMP and PO2 are kept as values so that a Null survives and the grid can show it as an empty
    // cell.
    s.temp = rs.Column(SampleColumn::Temp);
    s.po2 = rs.Column(SampleColumn::PO2);
    s.alarm = ByteOf(rs.Column(SampleColumn::Alarm));
    return s;
}

// Shows the bit while the sample raises it, for 10 seconds from its start; then the
// latch holds it off.
void TimedAlarm(quint8 bit, quint8 alarm, qint32 time, qint32& start, quint8& status, quint8& latch)
{
    // Example for one bit raised from time 100: the sample at 100 turns the bit on and stores 100
    // as its start; a sample at 105 keeps it on; a sample at 110 reaches |110 - 100| = 10, so it
    // turns the bit off and latches it. From then on this first branch keeps the bit off until the
    // caller clears the latch.
    if ((latch & bit) || !(alarm & bit)) {
        status &= ~bit;
    } else if (status & bit) {
        if (std::abs(time - start) >= 10) {
            status &= ~bit;
            latch |= bit;
        }
    } else {
        status |= bit;
        start = time;
    }
}

} // namespace

bool IsSampleRow(const db::Recordset& rs)
{
    // Applies the same test as IsSample on a recordset, reading the fields by name.
    return !rs.Field(QStringLiteral("BTIME")).IsNull() && !rs.Field(QStringLiteral("DEPTH")).IsNull()
           && (rs.Field(QStringLiteral("RECORDTYPE")).ToLong() & OtherRecord) == 0;
}

ProfileRows LoadProfileSamples(db::Database& db, RowId diveId)
{
    ProfileRows rows;
    // With no table there are no samples at all, so sampleRows stays 0 and the result counts as
    // too few rows for a profile.
    if (!db.TableExists(QStringLiteral("DIVEDETAILS")))
        return rows;
    // The count covers every row of the dive, other records and dropped samples included, so this
    // reserve is an upper bound for kept.
    rows.kept.reserve(static_cast<size_t>(
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM DIVEDETAILS WHERE DIVEID = ? ;"), {diveId}).ToLong()));
    // Stepped through rather than held as a set: a dive may have hundreds of thousands
    // of samples, and only the kept ones stay.
    db::Statement rs(db.Handle(), QStringLiteral("SELECT rowid, BTIME, DEPTH, TDEPTH, VARI, TEMP, PO2, ALARM, "
                                                 "RECORDTYPE FROM DIVEDETAILS WHERE DIVEID = ? ORDER BY ORDNO ASC ;"));
    rs.BindAt(1, diveId);
    // Starts at 0, so a first sample with a negative time is dropped as going back in time;
    // samples with equal times are kept.
    qint32 previous = 0;
    while (rs.Step()) {
        if (!IsSample(rs.Column(SampleColumn::Time), rs.Column(SampleColumn::Depth),
                      rs.Column(SampleColumn::RecordType)))
            continue;
        // Counted before the time check, so a sample dropped for going back still counts toward
        // MinSampleRows. Example: times 0, 10, 5, 20 keep 0, 10 and 20, with sampleRows 4.
        ++rows.sampleRows;
        ProfileSample sample = ReadSample(rs);
        if (previous > sample.time)
            continue;   // back in time
        previous = sample.time;
        rows.kept.push_back(std::move(sample));
    }
    // sampleRows still reports how many sample rows there were, even when kept is emptied.
    if (rows.sampleRows < MinSampleRows)
        rows.kept = std::vector<ProfileSample>();   // its memory goes too
    return rows;
}

int ClipSampleDepths(db::Database& db, ProfileRows& rows, double maxDepth)
{
    const auto deeper = [maxDepth](const ProfileSample& s) { return s.depth > maxDepth; };
    // Returning before the transaction opens leaves the log untouched when no sample is deeper
    // than maxDepth.
    if (std::none_of(rows.kept.begin(), rows.kept.end(), deeper))
        return 0;
    int clipped = 0;
    db::Transaction tx(db);
    // maxDepth is compared with the stored DEPTH, so it must be in the same unit (feet). Each
    // deeper row is updated by its rowid, and its copy is set to match, so the graph and the log
    // agree.
    for (ProfileSample& s : rows.kept) {
        if (!deeper(s))
            continue;
        db.Execute(QStringLiteral("UPDATE DIVEDETAILS SET DEPTH = ? WHERE rowid = ? ;"), {maxDepth, s.rowId});
        s.depth = maxDepth;
        ++clipped;
    }
    // The updates become visible together at commit, and the count is returned only after the
    // commit returns.
    tx.Commit();
    return clipped;
}

void AlarmState::Next(quint8 alarm, qint32 time, float depth, float maxDepthAlarm)
{
    TimedAlarm(EdtBit, alarm, time, EdtStart, AlarmStatus, AlarmLatch);
    // Worked out before TimedAlarm runs, from the latch and the bit as they stood. The latch is
    // released only on a sample that is shallower than maxDepthAlarm and either does not raise Max
    // Depth or was already latched, so a latch set on this same sample stays.
    const bool maxDepthOff = (AlarmLatch & MaxDepthBit) || !(alarm & MaxDepthBit);
    TimedAlarm(MaxDepthBit, alarm, time, MaxDepthStart, AlarmStatus, AlarmLatch);
    if (maxDepthOff && depth < maxDepthAlarm)
        AlarmLatch &= ~MaxDepthBit;
    // These three bits follow the sample directly, with no timer. NavLegOver is in none of the
    // masks, so it never reaches AlarmStatus.
    constexpr quint8 copied = Passed400 | MaxPO2 | AscentRateBit;
    AlarmStatus = static_cast<quint8>((AlarmStatus & ~copied) | (alarm & copied));
}

void ResamplingTime(std::vector<qint32>& times, int count)
{
    qint32 previous = 0;
    int repeats = 0;
    int runStart = 0;
    // Clamped so that a count larger than the vector never indexes past its end.
    count = std::min(count, static_cast<int>(times.size()));
    for (int i = 0; i < count; ++i) {
        const qint32 current = times[static_cast<size_t>(i)];
        // previous starts at 0, so leading zeros are handled as a run that follows time 0.
        if (current == previous) {
            ++repeats;
            continue;
        }
        // The run's anchor, at runStart - 1, is left alone; its r repeats get j * gap / r for j =
        // 0..r-1, so the first repeat keeps its value too. Tracing 0, 2, 2, 2, 4: at the 4, the
        // repeats are at indexes 2 and 3, the gap is 2 and r is 2, giving offsets 0 and 1, so the
        // run becomes 2, 2, 3. The product is taken in 64 bits before dividing.
        for (int m = runStart, j = 0; repeats > 0 && m < i; ++m, ++j)
            times[static_cast<size_t>(m)] += static_cast<qint32>((qint64(j) * (current - previous)) / repeats);
        repeats = 0;
        previous = current;
        runStart = i + 1;
    }
}

int AxisStep(int v, int fallback)
{
    struct Band {
        int upTo;
        int step;
    };
    static constexpr Band bands[] = {{10, 1}, {20, 2}, {50, 5}, {100, 10}, {200, 20}};
    if (v <= 0)
        return fallback;
    for (const Band& b : bands)
        if (v <= b.upTo)
            return b.step;
    return fallback;
}

namespace {

AxisScale ScaleOf(int v, int fallback)
{
    AxisScale axis;
    axis.step = AxisStep(v, fallback);
    // ticks is v / step rounded up, and never less than 1. Examples: v = 37 gives step 5 and 8
    // ticks, an axis of 40; v = 250 with fallback 60 gives 5 ticks, an axis of 300.
    axis.ticks = std::max(1, v / axis.step + (v % axis.step > 0 ? 1 : 0));
    return axis;
}

// The step of 1, 2 or 5 times a power of ten that takes v in ten ticks at most.
int TenTickStep(int v)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on, and returns the first step for which v is at most ten
    // of them; 37 hours fails 1 and 2 and gets 5. TimeAxis clamps v to at most about 16,667 hours,
    // so the loop ends long before decade could overflow.
    for (int decade = 1;; decade *= 10)
        for (int step : {decade, 2 * decade, 5 * decade})
            if (v <= 10 * step)
                return step;
}

} // namespace

AxisScale TimeAxis(const db::Value& btimeMinutes)
{
    // The time is rounded to whole seconds and then truncated to whole minutes, so 1.99 minutes
    // (119.4 s, rounded to 119 s) counts as 1 minute.
    const qint64 seconds = RoundHalfEven(btimeMinutes.ToDouble() * 60);
    // A dive without a time, or shorter than a minute, gets the one-minute axis.
    const int minutes = static_cast<int>(std::clamp<qint64>(seconds / 60, 1, 1'000'000));
    constexpr int MinuteStepsUpTo = 200;   // minutes
    // Up to 200 minutes one of AxisStep's bands always matches, so the fallback of 60 is never
    // used here.
    if (minutes <= MinuteStepsUpTo)
        return ScaleOf(minutes, 60);
    // Example: 250 minutes rounds up to 5 hours; TenTickStep(5) is 1, giving a step of 60 minutes
    // and 5 ticks, 300 minutes in all.
    const int hours = (minutes + 59) / 60;
    const int hourStep = TenTickStep(hours);
    return {hourStep * 60, (hours + hourStep - 1) / hourStep};
}

AxisScale DepthAxis(double displayDepth)
{
    // Rounded up to a whole unit so the deepest point lies inside the axis: 37.2 becomes 38,
    // giving step 5 and 8 ticks, an axis of 40. A depth of 0 or less gets the fallback step of 50
    // with one tick.
    const double n = std::ceil(displayDepth);
    return ScaleOf(static_cast<int>(std::clamp(n, 0.0, 1'000'000.0)), 50);
}

std::vector<ProfileSegment> BuildSegments(const std::vector<qint32>& times, const std::vector<float>& depths,
                                          const std::vector<quint8>& bands, int count, int redAbove)
{
    std::vector<ProfileSegment> segments;
    if (count < 1)
        return segments;
    // count must not exceed the size of times, depths or bands.
    segments.reserve(static_cast<size_t>(count));
    // The first stroke runs from the surface at time 0 and is never marked fast, because no
    // sample's band describes it.
    segments.push_back({0, 0, double(times[0]), double(depths[0]), false});
    for (size_t i = 0; i + 1 < static_cast<size_t>(count); ++i) {
        // Depth grows downward, so a smaller next depth means an ascent.
        const bool ascending = depths[i] > depths[i + 1];
        segments.push_back({double(times[i]), double(depths[i]), double(times[i + 1]), double(depths[i + 1]),
                            ascending && bands[i] > redAbove});
    }
    return segments;
}

namespace {

// The points of the profile line: the surface at time 0, then every sample.
struct LinePoints {
    const std::vector<qint32>& times;
    const std::vector<float>& depths;
    const std::vector<quint8>& bands;
    int count;
    int redAbove;

    // Point 0 is the surface and point k > 0 is sample k - 1, so there is one more point than
    // there are samples.
    int Size() const { return count + 1; }
    double Time(int k) const { return k == 0 ? 0 : times[static_cast<size_t>(k - 1)]; }
    double Depth(int k) const { return k == 0 ? 0 : depths[static_cast<size_t>(k - 1)]; }
    // The stroke from point k to point k + 1, as BuildSegments judges it.
    bool FastAscent(int k) const
    {
        const auto i = static_cast<size_t>(k - 1);
        // k > 0 is tested first so that point 0 never indexes at size_t(-1); k must stay below
        // Size() - 1 so that sample k exists.
        return k > 0 && depths[i] > depths[i + 1] && bands[i] > redAbove;
    }
};

// The points each column keeps, in time order: its first, shallowest, deepest and last.
std::vector<int> KeptPoints(const LinePoints& line, const ScreenWindow& window)
{
    const auto columnOf = [&window](double t) {
        // All points left of the window land in column -1 and all points right of it in column
        // columns, so each side collapses into one group. Example: start 0, span 600 and 300
        // columns put a point at 5 s in column 2.
        const double at = std::floor((t - window.start) * window.columns / window.span);
        return static_cast<int>(std::clamp(at, -1.0, double(window.columns)));
    };
    std::vector<int> kept;
    // Each column keeps at most four points, and the two outside groups add two more columns'
    // worth.
    kept.reserve(static_cast<size_t>(window.columns + 2) * 4);
    // Points are grouped in runs of the same column; this relies on times never decreasing, so
    // that each column's points are consecutive.
    for (int k = 0; k < line.Size();) {
        const int column = columnOf(line.Time(k));
        int shallowest = k, deepest = k, last = k;
        const int first = k;
        for (++k; k < line.Size() && columnOf(line.Time(k)) == column; ++k) {
            if (line.Depth(k) < line.Depth(shallowest))
                shallowest = k;
            if (line.Depth(k) > line.Depth(deepest))
                deepest = k;
            last = k;
        }
        int picks[] = {first, shallowest, deepest, last};
        // Sorting the indexes restores time order. Equal picks, such as the four copies from a
        // one-point column, become one entry, because they are adjacent after sorting and each is
        // compared with the last one kept.
        std::sort(std::begin(picks), std::end(picks));
        for (int pick : picks)
            if (kept.empty() || kept.back() != pick)
                kept.push_back(pick);
    }
    return kept;
}

} // namespace

std::vector<ProfileSegment> ScreenSegments(const std::vector<qint32>& times, const std::vector<float>& depths,
                                           const std::vector<quint8>& bands, int count, int redAbove,
                                           const ScreenWindow& window)
{
    // The plain line is used when thinning would not reduce the stroke count, or when the window
    // cannot map times to columns (no columns, or a span that is zero, negative or NaN).
    if (count <= window.columns || window.columns < 1 || !(window.span > 0))
        return BuildSegments(times, depths, bands, count, redAbove);
    const LinePoints line{times, depths, bands, count, redAbove};
    const std::vector<int> kept = KeptPoints(line, window);
    std::vector<ProfileSegment> segments;
    segments.reserve(kept.size());
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        const int from = kept[i], to = kept[i + 1];
        bool fast = false;
        // A kept stroke stands for every original stroke from point from up to point to, and is
        // fast if any of them is; the loop stops at the first fast one.
        for (int k = from; k < to && !fast; ++k)
            fast = line.FastAscent(k);
        segments.push_back({line.Time(from), line.Depth(from), line.Time(to), line.Depth(to), fast});
    }
    return segments;
}

CursorPoint PointAtTime(const std::vector<qint32>& times, const std::vector<float>& depths, int count, double x)
{
    CursorPoint point;
    // The times never go back, so the first sample at or after x is found by halving.
    const auto end = times.begin() + count;
    // lower_bound needs the first count times in ascending order; the comparator compares each
    // qint32 time with the double x.
    const int j = static_cast<int>(std::lower_bound(times.begin(), end, x, [](qint32 t, double at) { return t < at; }) -
                                   times.begin());
    // When x is later than every sample, drawn stays false and the caller's cursor is left as it
    // was.
    if (j == count)
        return point;
    const auto at = static_cast<size_t>(j);
    point.drawn = true;
    point.x = x;
    if (times[at] == x) {
        point.y = depths[at];
        point.index = j;
    } else if (j == 0) {
        point.x = times[0];
        point.y = depths[0];
    } else {
        point.index = j - 1;
        const double t0 = times[at - 1], t1 = times[at];
        const double d0 = depths[at - 1], d1 = depths[at];
        // Here times[j-1] < x < times[j], so the divisor is never zero. Example: samples at 10 s,
        // 20 ft and 20 s, 30 ft with x = 15 give 25 ft, and the earlier sample becomes current.
        point.y = d0 == d1 ? d0 : d0 + (x - t0) * (d1 - d0) / (t1 - t0);
    }
    return point;
}

QString ElapsedTimeText(qint64 seconds)
{
    // The negation is done in unsigned arithmetic so that the smallest qint64 also has a
    // magnitude. Examples: -3725 gives "-01:02:05", and 90000 gives "25:00:00", since hours never
    // wrap.
    const quint64 magnitude = seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
    const auto two = [](quint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return (seconds < 0 ? QStringLiteral("-") : QString()) + two(magnitude / 3600) + ':' + two(magnitude % 3600 / 60) +
           ':' + two(magnitude % 60);
}

QString ElapsedSecondsText(double seconds)
{
    constexpr double TwoTo63 = 9223372036854775808.0;
    const double whole = std::floor(seconds);
    // The negated test also rejects NaN, because every comparison with NaN is false; -2^63 itself
    // is exactly representable and is allowed. floor turns -0.5 into -1, which shows as
    // "-00:00:01".
    if (!(whole >= -TwoTo63 && whole < TwoTo63))
        return QString();
    return ElapsedTimeText(static_cast<qint64>(whole));
}

QString SampleDepthText(const ProfileSample& sample, bool feet)
{
    QString text;
    // The 400 limit applies to the stored DEPTH in feet, before any conversion, and the unit
    // suffix is added even after "---".
    if (sample.depth > 400)
        text = QStringLiteral("---");
    else if (feet)
        text = PlainNumber(sample.depth + sample.tdepth);
    else
        text = Format(FtToM(sample.depth + sample.tdepth), QStringLiteral("###.0"));
    return text + (feet ? QStringLiteral(" FT") : QStringLiteral(" M"));
}

QString SampleTempText(const db::Value& temp, bool fahrenheit)
{
    // Unlike the depth text, a missing temperature gives an empty cell with no unit.
    if (temp.IsNull())
        return {};
    if (fahrenheit)
        return PlainNumber(temp.ToDouble()) + QStringLiteral(" F");
    return SingleToText(FToC(temp)) + QStringLiteral(" C");
}

QString SamplePO2Text(const db::Value& po2)
{
    if (po2.IsNull())
        return {};
    // PO2 is stored in hundredths, so 128 shows as 1.28.
    return Format(po2.ToDouble() / 100, QStringLiteral("0.00"));
}

SampleUnits CurrentSampleUnits()
{
    // The units are read from the global settings on each call, so a change of units shows from
    // the next row built.
    return {gv.UnitDepth, gv.UnitTemp};
}

QStringList SampleGridCells(int index, const ProfileSample& sample, quint8 alarmStatus, AscentScale scale,
                            SampleUnits units)
{
    // Any set bit in alarmStatus fills both alarm cells; with no bits set, both stay empty.
    const bool alarmOn = alarmStatus != 0;
    return {QString::number(index),
            ElapsedTimeText(sample.time),
            SampleDepthText(sample, units.depth == 1),
            AscentRateText(sample.vari, units.depth, sample.depth, scale),
            SampleTempText(sample.temp, units.temp == 1),
            SamplePO2Text(sample.po2),
            alarmOn ? QStringLiteral("ON") : QString(),
            alarmOn ? AlarmListText(alarmStatus) : QString()};
}

QString SampleGridRow(int index, const ProfileSample& sample, quint8 alarmStatus, AscentScale scale)
{
    return SampleGridCells(index, sample, alarmStatus, scale, CurrentSampleUnits()).join(QLatin1Char('\t'));
}

} // namespace kvl::profile
