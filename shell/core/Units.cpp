/*
 * Converts numbers between the log's stored units and metric, decides from a unit flag whether a
 * shown value is converted at all, and reshapes stored dates and clock texts for showing and
 * typing. Every numeric argument goes through Number, so text is read as the number it begins with
 * and Null throws NullValueError before any arithmetic. The 12-hour and 24-hour conversions share
 * ParseClock and ClockToText, so seconds survive a round trip when present. Entry checks are
 * gathered by TimeTextRefusals, and IsValidTimeText only adds the message boxes. Leg times are
 * parsed once by ParseLegTime for both the check and the count of seconds.
 */
#include "shell/core/Units.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

#include <QRegularExpression>

#include <cmath>

namespace kvl {

namespace {

constexpr double kBarPerPsi = 0.07;
constexpr double kLitresPerCubicFoot = 28.31684;

// A conversion's argument: a number, or a text read as the number it begins with.
double Number(const db::Value& value)
{
    if (value.IsNull())
        throw NullValueError();
    return value.IsText() ? Val(value.ToString()) : value.ToDouble();
}

// Rounds to one decimal, halves upward (also below zero): the single is scaled
// in single precision and the half added in double, as the stored values expect.
float RoundOneDecimal(float value)
{
    // Worked case: 2.25f scales to 22.5, plus 0.5 floors to 23, giving 2.3; -2.25f gives
    // floor(-22.0) = -22, so -2.2.
    const float scaled = value * 10.0f;
    return CSng(std::floor(double(scaled) + 0.5) / 10.0);
}

double RoundOneDecimal(double value)
{
    return std::floor(value * 10.0 + 0.5) / 10.0;
}

QString TwoDigits(double number)
{
    // The minus sign goes in front of the padding, so -5 gives "-05" and not "0-5".
    const qint64 n = RoundHalfEven(number);
    return n < 0 ? "-" + QString::number(-n).rightJustified(2, '0') : QString::number(n).rightJustified(2, '0');
}

// The parts of "hh:mm" or "hh:mm:ss"; false for any other length.
struct ClockText {
    double hours = 0;
    double minutes = 0;
    QString seconds;   // two characters, or empty
};

bool ParseClock(const QString& time, ClockText& clock)
{
    // Only the length is checked. The fields are then cut at fixed positions, so a separator is
    // never looked at, and "7:05" (four characters) is returned untouched by both callers.
    if (time.size() != 5 && time.size() != 8)
        return false;
    clock.hours = Val(time.mid(0, 2));
    clock.minutes = Val(time.mid(3, 2));
    // Seconds are kept only for the eight-character form, so ClockToText appends them exactly when
    // the input had them.
    clock.seconds = time.size() == 8 ? TwoDigits(Val(time.mid(6, 2))) : QString();
    return true;
}

QString ClockToText(double hours, const ClockText& clock)
{
    QString text = TwoDigits(hours) + ":" + TwoDigits(clock.minutes);
    if (!clock.seconds.isEmpty())
        text += ":" + clock.seconds;
    return text;
}

void TimeWarning(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, "Warning");
}

} // namespace

float FtToM(const db::Value& value)
{
    return CSng(Number(value) * 0.3048);
}

float MToFt(const db::Value& value)
{
    // Below half a foot the fraction is cut off, otherwise the unrounded feet are kept: 1 m is
    // 3.2808 ft and returns 3, while 3 m is 9.8425 ft and returns 9.8425.
    const float feet = CSng(Number(value) / 0.3048);
    const float whole = std::floor(feet);
    const float fraction = std::fabs(feet - whole);
    return fraction < 0.5f ? whole : feet;
}

float CuFtToLiter(const db::Value& value)
{
    return CSng(Number(value) * kLitresPerCubicFoot);
}

float PsiToBar(const db::Value& value)
{
    return RoundOneDecimal(CSng(Number(value) * kBarPerPsi));
}

float FToC(const db::Value& value)
{
    return RoundOneDecimal(CSng((Number(value) - 32) * 5 / 9));
}

float CToF(const db::Value& value)
{
    return RoundOneDecimal(CSng(Number(value) * 9 / 5 + 32));
}

float KgToLb(const db::Value& value)
{
    return CSng(RoundOneDecimal(Number(value) * 2.2046));
}

float LbToKg(const db::Value& value)
{
    return CSng(RoundOneDecimal(Number(value) / 2.2046));
}

namespace {
float ToDisplay(quint8 flag, const db::Value& value, float (*convert)(const db::Value&))
{
    // Flag 1 returns the stored number unchanged (as a single). Any other flag value runs the
    // conversion; for DepthFromDisplay that is metres back to feet.
    return flag == 1 ? CSng(Number(value)) : convert(value);
}
} // namespace

float DepthToDisplay(const db::Value& value) { return ToDisplay(gv.UnitDepth, value, FtToM); }
float DepthFromDisplay(const db::Value& value) { return ToDisplay(gv.UnitDepth, value, MToFt); }
float TempToDisplay(const db::Value& value) { return ToDisplay(gv.UnitTemp, value, FToC); }
float PressureToDisplay(const db::Value& value) { return ToDisplay(gv.UnitPressure, value, PsiToBar); }
float WeightToDisplay(const db::Value& value) { return ToDisplay(gv.UnitWeight, value, LbToKg); }
float CylinderToDisplay(const db::Value& value) { return ToDisplay(gv.UnitCylinder, value, CuFtToLiter); }

double PressureFromDisplay(double shown, quint8 unitPressure)
{
    // Only flag 0 converts here. Any other value is taken as psi already, so 200 bar with flag 0
    // becomes 200 / 0.07, about 2857.1 psi.
    return unitPressure == 0 ? shown / kBarPerPsi : shown;
}

double CylinderFromDisplay(double shown, quint8 unitCylinder)
{
    return unitCylinder == 0 ? shown / kLitresPerCubicFoot : shown;
}

double ParseDecimal(QString& text)
{
    // The text is changed in place, so the caller keeps the "." form: "3,5" becomes "3.5" and
    // returns 3.5.
    text.replace(',', '.');
    return Val(text);
}

bool IsDBDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}/(\\d{2})/(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    const int month = m.captured(1).toInt();
    const int day = m.captured(2).toInt();
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

QString FormatDBDate(const QString& dbDate)
{
    if (!IsDBDate(dbDate))
        return dbDate;   // shown as stored, not reshaped into a date it is not
    const QString year = dbDate.left(4);
    const QString month = dbDate.mid(5, 2);
    const QString day = dbDate.right(2);
    // A nonzero UnitDate gives "mm/dd/yyyy", zero gives "dd/mm/yyyy". The parts are cut at fixed
    // positions, which IsDBDate's shape guarantees.
    return gv.UnitDate != 0 ? month + "/" + day + "/" + year : day + "/" + month + "/" + year;
}

QString FormatTimeByMode(const QString& time, int mode)
{
    // Mode 0 keeps the stored 24-hour text; every other mode goes through TimeTo12Hour.
    return mode == 0 ? time : TimeTo12Hour(time);
}

QString TimeTo12Hour(const QString& time)
{
    ClockText clock;
    if (!ParseClock(time, clock))
        return time;
    // Hours 0 to 11 keep their number, so "00:30" becomes "00:30 AM" and not "12:30 AM". Hour 12
    // stays 12 PM, and "13:05" becomes "01:05 PM".
    if (clock.hours < 12)
        return ClockToText(clock.hours, clock) + " AM";
    return ClockToText(clock.hours > 12 ? clock.hours - 12 : clock.hours, clock) + " PM";
}

QString TimeTo24Hour(const QString& time, const QString& amPm)
{
    ClockText clock;
    if (!ParseClock(time, clock))
        return time;
    if (amPm.toUpper() == "AM")
        return clock.hours == 12 ? ClockToText(0, clock) : time;   // 12:15 AM is a quarter past midnight
    // PM adds 12 only below 12, so "01:15" becomes "13:15" while "12:15 PM" is returned as given.
    // An unchanged time is returned as typed, without re-padding its seconds.
    return clock.hours < 12 ? ClockToText(clock.hours + 12, clock) : time;
}

bool IsClockText(const QString& text)
{
    static const QRegularExpression clock(QStringLiteral("^\\d{2}:\\d{2}(:\\d{2})?$"));
    return clock.match(text).hasMatch();
}

QString AddMinutesToTime(const QString& time, const db::Value& minutes)
{
    // Number throws on Null before the check runs. A NaN fails both comparisons and so also
    // returns "".
    const double added = Number(minutes);
    // No time out from a time in that is no clock time, or from minutes that are no
    // elapsed time (below zero, or beyond what whole minutes can count).
    if (!IsClockText(time) || !(added >= 0 && added < 1e15))
        return QString();
    const double hours = Val(time.mid(0, 2));
    const double total = Val(time.mid(3, 2)) + added;
    // Whole hours carried from the minutes are added, and the day wraps only past 23: "10:50" plus
    // 25 gives total 75, which is "11:15"; "23:50" plus 20 gives hour 24, which wraps to "00:10".
    double newHours = hours + IntDiv(total, 60);
    if (newHours > 23)
        newHours = IntMod(newHours, 24);
    return TwoDigits(newHours) + ":" + TwoDigits(IntMod(total, 60));
}

QStringList TimeTextRefusals(const QString& text, int mode)
{
    // A "_" anywhere gives this one refusal alone; hour and minute are not checked then.
    if (text.contains('_'))
        return {QStringLiteral("Invalid time. Please enter time as hh:mm.")};
    QStringList refusals;
    // The whole numbers either side of the ":": "17:226" is 226 minutes, not 26.
    const double hours = Val(text.section(':', 0, 0));
    const double minutes = Val(text.section(':', 1));
    // Hour and minute are checked separately, so a text can collect two refusals, and
    // IsValidTimeText then shows two boxes.
    const int maxHour = mode == 1 ? 12 : 23;
    if (hours < 0 || hours > maxHour)
        refusals << (mode == 1 ? QStringLiteral("Invalid time. Please enter value 00-12 for hour.")
                               : QStringLiteral("Invalid time. Please enter value 00-23 for hour."));
    if (minutes < 0 || minutes > 59)
        refusals << QStringLiteral("Invalid time. Please enter value 00-59 for minute.");
    return refusals;
}

bool IsValidTimeText(const QString& text, int mode)
{
    const QStringList refusals = TimeTextRefusals(text, mode);
    // Each refusal is its own critical box, shown before the answer returns.
    for (const QString& refusal : refusals)
        TimeWarning(refusal);
    return refusals.isEmpty();
}

namespace {
// Hours, minutes and seconds of a navigation-leg time "h:mm:ss".
struct LegTime {
    int colons = 0;
    double hours = 0;
    double minutes = 0;
    double seconds = 0;
};

LegTime ParseLegTime(const QString& text)
{
    LegTime leg;
    const qsizetype first = text.indexOf(':');
    const qsizetype last = text.lastIndexOf(':');
    leg.colons = int(text.count(':'));
    // With no colon, everything after the first character is read as seconds.
    if (first < 0) {
        leg.seconds = Val(text.mid(1));
        return leg;
    }
    leg.hours = Val(text.left(first));
    // With one colon, minutes stay 0 and the text after it is seconds. With two or more, minutes
    // lie between the first two colons, and seconds follow the last one.
    if (leg.colons >= 2) {
        const qsizetype second = text.indexOf(':', first + 1);
        leg.minutes = Val(text.mid(first + 1, second - first - 1));
    }
    leg.seconds = Val(text.mid(last + 1));
    return leg;
}
} // namespace

bool IsValidCDTText(const QString& text)
{
    const LegTime leg = ParseLegTime(text);
    // At least two colons are required, so "5:30" is refused even though ParseLegTime reads it.
    return leg.colons >= 2 && leg.hours >= 0 && leg.hours <= 9 && leg.minutes >= 0 && leg.minutes <= 59
        && leg.seconds >= 0 && leg.seconds <= 59;
}

qint32 CDTTextToSeconds(const QString& text)
{
    const LegTime leg = ParseLegTime(text);
    // "1:02:30" gives 1*3600 + 2*60 + 30 = 3750. The rounded sum is narrowed to 32 bits.
    return qint32(RoundHalfEven(leg.hours * 3600 + leg.minutes * 60 + leg.seconds));
}

} // namespace kvl
