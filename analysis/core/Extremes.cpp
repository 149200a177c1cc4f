/*
 * Describes the seven record dives (deepest, longest, shortest, warmest, coldest, best and worst
 * visibility) through one table indexed by Extreme. ReadExtremes takes each record's aggregate
 * from the extremes recordset, RecordText formats a value in the chosen units, and RecordDiveId
 * finds the dive that holds a record.
 */
#include "analysis/core/Extremes.h"

#include "platform/runtime/Runtime.h"
#include "shell/core/Units.h"

namespace kvl {

namespace {

// The order must follow the Extreme enumeration, because InfoOf indexes this table by the enum
// value. Paired records share a DIVEDATA column.
constexpr std::array<ExtremeInfo, kExtremeCount> kExtremes{{
    {"Deepest:", "MAXDEPTH", "MDEPTH", "Deepest"},
    {"Longest (hr:min):", "MAXBTIME", "BTIME", "Longest"},
    {"Shortest (hr:min):", "MINBTIME", "BTIME", "Shortest"},
    {"Warmest:", "MAXTEMP", "TEMP", "Warmest"},
    {"Coldest:", "MINIMUMTEMP", "TEMP", "Coldest"},
    {"Best Visibility:", "GOODVISIBLE", "VISIBILITY", "Best"},
    {"Worst Visibility:", "BADVISIBLE", "VISIBILITY", "Worst"},
}};

bool IsTime(Extreme extreme)
{
    return extreme == Extreme::Longest || extreme == Extreme::Shortest;
}

bool IsTemperature(Extreme extreme)
{
    return extreme == Extreme::Warmest || extreme == Extreme::Coldest;
}

QString TimeText(const db::Value& minutes)
{
    // A null duration shows as a bare colon.
    if (minutes.IsNull())
        return QStringLiteral(":");
    // The minutes are split into hours and minutes with two digits each, so 135 minutes shows as
    // "02:15".
    return Format(static_cast<double>(IntDiv(minutes.ToDouble(), 60)), "00") + QLatin1Char(':') +
           Format(static_cast<double>(IntMod(minutes.ToDouble(), 60)), "00");
}

} // namespace

const ExtremeInfo& InfoOf(Extreme extreme)
{
    return kExtremes[static_cast<size_t>(extreme)];
}

std::unique_ptr<db::Recordset> OpenExtremes(db::Database& db)
{
    return db.OpenRecordset(QString::fromLatin1(kExtremesSQL));
}

ExtremeValues ReadExtremes(const db::Recordset& extremes)
{
    ExtremeValues values;
    // With no row, every value stays default-constructed.
    if (extremes.EOF())
        return values;
    for (int i = 0; i < kExtremeCount; ++i)
        values[static_cast<size_t>(i)] = extremes.Field(QString::fromLatin1(InfoOf(ExtremeAt(i)).aggregate));
    return values;
}

QString RecordText(Extreme extreme, const db::Value& value, int unitDepth, int unitTemp)
{
    if (IsTime(extreme))
        return TimeText(value);
    if (IsTemperature(extreme)) {
        if (unitTemp == 1)
            return value.ToString() + QStringLiteral(" F");
        // Stored temperatures are converted with FToC and stored depths with FtToM, so both are
        // read as Fahrenheit and feet.
        return (value.IsNull() ? QString() : Format(FToC(value), "###")) + QStringLiteral(" C");
    }
    if (unitDepth == 1)
        return value.ToString() + QStringLiteral(" FT");
    return (value.IsNull() ? QString() : Format(FtToM(value), "####.0")) + QStringLiteral(" M");
}

std::optional<RowId> RecordDiveId(db::Database& db, Extreme extreme)
{
    // The extremes are reopened on every call, so the result follows the current log.
    auto extremes = OpenExtremes(db);
    const db::Value record = ReadExtremes(*extremes)[static_cast<size_t>(extreme)];
    if (record.IsNull())
        return std::nullopt;
    // Dives tied on the record value are ordered by lifetime dive number, and the first one is
    // taken.
    auto dive = db.OpenRecordset(QStringLiteral("Select * from DIVEDATA where ") +
                                     QString::fromLatin1(InfoOf(extreme).column) +
                                     QStringLiteral(" = ? ORDER BY LIFETIMEDIVENO ;"),
                                 {record});
    // No matching dive, or a first match without a lifetime dive number, gives no dive.
    if (dive->EOF() || dive->Field("LIFETIMEDIVENO").IsNull())
        return std::nullopt;
    return dive->Field("DIVEID").ToLong();
}

} // namespace kvl
