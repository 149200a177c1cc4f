/*
 * Converts between what the dive record shows (texts, list positions, check boxes) and the values
 * stored in its columns. Each function depends only on its arguments and reads no global state;
 * the time helpers share SplitTime and JoinTime, so both normalisers accept and produce the same
 * "hh:mm" shape.
 */
#include "dive/core/DiveFields.h"

#include "platform/runtime/Runtime.h"

#include <cmath>

namespace kvl {

DataTypeView ViewOfDataType(quint8 dataType)
{
    DataTypeView view;
    // The navigation bit is read on its own and does not affect which data-type box is shown.
    view.navigation = (dataType & DataTypeNavigation) != 0;
    view.locked = (dataType & DataTypeDownloaded) != 0;
    // Only an exact 0 is "Manual Entry". Any value with 0x01 set is downloaded and locked. Every
    // other nonzero value, for example 0x10 alone or 0x02, shows downloaded and modified, and
    // stays unlocked.
    if (dataType == 0)
        view.manual = true;
    else if (view.locked)
        view.downloaded = true;
    else
        view.downloaded = view.modified = true;
    return view;
}

quint8 EditedDataType(quint8 dataType)
{
    if (!(dataType & DataTypeDownloaded))
        return dataType;
    // Example: 0x11 (navigation, downloaded) becomes 0x12; a value without 0x01 is returned
    // unchanged.
    return static_cast<quint8>((dataType & ~DataTypeDownloaded) | DataTypeModified);
}

QStringList GasList()
{
    QStringList items{QStringLiteral("AIR")};
    for (int n = 21; n <= 50; ++n)
        items << QString::number(n) + QLatin1Char('%');
    return items;
}

int GasListIndex(const db::Value& fo2)
{
    if (fo2.IsNull())
        return -1;
    const qint64 percent = fo2.ToLong();
    // Example: FO2 18 gives 0 ("AIR"), 32 gives 12 ("32%", since "21%" sits at 1), and 60 gives
    // -1.
    if (percent < 21)
        return 0;
    return percent <= 50 ? static_cast<int>(percent - 20) : -1;
}

// The inverse of GasListIndex within 1..30; position 0 gives 20.
int FO2OfGasListIndex(int index) { return index + 20; }

QStringList VariList(int unitDepth)
{
    if (unitDepth == 1)
        return {"0-20FT/Min", "20-30FT/Min", "30-40FT/Min", "40-50FT/Min", "50-60FT/Min", ">60FT/Min"};
    return {"0-6M/Min", "6-9M/Min", "9-12M/Min", "12-15M/Min", "15-18M/Min", ">18M/Min"};
}

int VariListIndex(const db::Value& vari)
{
    if (vari.IsNull())
        return -1;
    const qint64 band = vari.ToLong();
    return band >= 0 && band <= 5 ? static_cast<int>(band) : -1;
}

QString DateToDB(const QString& shown, int unitDate)
{
    // Only character positions are read, at 0-1, 3-4 and the last four, so the separators are
    // never checked.
    const QString first = shown.mid(0, 2);
    const QString second = shown.mid(3, 2);
    const QString& month = unitDate == 1 ? first : second;
    const QString& day = unitDate == 1 ? second : first;
    return shown.right(4) + QLatin1Char('/') + month + QLatin1Char('/') + day;
}

namespace {

struct HourMinute {
    qint64 hours;
    qint64 minutes;
};

HourMinute SplitTime(const QString& text)
{
    // The first two and the last two characters are read as numbers and rounded. Only the minutes
    // are range-checked here; each caller bounds the hours itself.
    HourMinute t{RoundHalfEven(Val(text.left(2))), RoundHalfEven(Val(text.right(2)))};
    if (t.minutes > 59 || t.minutes < 0)
        t.minutes = 0;
    return t;
}

QString JoinTime(qint64 hours, qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

} // namespace

QString NormalizeTimeIn(const QString& text, int unitTime)
{
    HourMinute t = SplitTime(text);
    const qint64 top = unitTime == 1 ? 12 : 23;
    if (t.hours > top)
        t.hours = IntMod(static_cast<double>(t.hours), unitTime == 1 ? 12 : 24);
    if (t.hours < 0)
        t.hours = 0;
    return JoinTime(t.hours, t.minutes);
}

QString NormalizeSurfaceInterval(const QString& text)
{
    HourMinute t = SplitTime(text);
    // Example: 30:15 becomes 23:15 and 30:00 becomes 24:00; hours of exactly 24 pass, so 24:30 is
    // kept as it is.
    if (t.hours > 24)
        t.hours = t.minutes == 0 ? 24 : 23;
    if (t.hours < 0)
        t.hours = 0;
    return JoinTime(t.hours, t.minutes);
}

QString TidText(qint32 tid)
{
    // Example: 42 gives "000042".
    return tid > 0 ? QStringLiteral("%1").arg(tid, 6, 10, QLatin1Char('0')) : QString();
}

QString PositiveText(const db::Value& value)
{
    return !value.IsNull() && value.ToDouble() > 0 ? value.ToString() : QString();
}

QString PressureUsedText(const std::optional<double>& used)
{
    return used ? SingleToText(CSng(*used)) : QString();
}

std::optional<double> PressureUsed(const std::array<TankPressures, 3>& tanks)
{
    double used = 0;
    for (const TankPressures& tank : tanks) {
        if (!tank.counted)
            continue;
        if (tank.inUse && (!tank.start || !tank.end))
            return std::nullopt;
        // A missing pressure counts as 0 through value_or. Example: tanks going from 200 to 50 and
        // from 180 to 100 give 230.
        used += tank.start.value_or(0) - tank.end.value_or(0);
    }
    return used;
}

} // namespace kvl
