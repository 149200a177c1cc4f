/*
 * Turns the page frame the reports share into printer calls. One private set-up routine applies
 * every printer property a report needs. Each public set-up differs only in the orientation and
 * font size it passes. Private cursor-placing helpers sit under the print-at, footer and
 * page-number routines, which add only each report's fixed coordinates. The remaining functions
 * turn stored values into printed or joined text and show the refusal for a report whose set
 * points are missing.
 */
#include "reports/core/ReportFrame.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"

namespace kvl {

namespace {

// The set-up every report module shares, in the order the reports set it.
void ModuleSetup(Printer& printer, PrintOrientation orientation, double fontSize)
{
    const bool landscape = orientation == PrintOrientation::Landscape;
    printer.SetScaleMode(0);
    printer.SetOrientation(orientation);
    // Landscape swaps the user scale so the long side runs across the page: height 8.5 and width
    // 11, against 11 and 8.5 in portrait.
    printer.SetScaleHeight(landscape ? 8.5 : 11);
    printer.SetScaleWidth(landscape ? 11 : 8.5);
    printer.SetFontName(gv.PrintFontName);
    printer.SetFontSize(fontSize);
    printer.SetFontBold(false);
    printer.SetFontUnderline(false);
    printer.SetForeColor(kBlack);
    printer.SetDrawWidth(1);
}

// Both coordinates are set before printing, so the text starts at (x, y) whatever was printed
// before; endLine goes to Print unchanged.
void PrintAt(Printer& printer, float x, float y, const QString& text, bool endLine)
{
    printer.SetCurrentX(x);
    printer.SetCurrentY(y);
    printer.Print(text, endLine);
}

void Footer(Printer& printer, float x, float y)
{
    printer.SetCurrentX(x);
    printer.SetCurrentY(y);
    printer.SetFontSize(6);
    printer.Print(MakerNotice());
}

void PageNumber(Printer& printer, float x, float y, int pageNo)
{
    PrintAt(printer, x, y, "Page " + QString::number(pageNo), true);
}

} // namespace

QString MakerNotice()
{
    return QStringLiteral("Tarvik® Computer Vavedaver");
}

void PrintListSetup(Printer& printer, qint16& pageNo)
{
    ModuleSetup(printer, PrintOrientation::Landscape, 7);
    // The page number restarts at 1 on every set-up, so a second run of a report numbers its pages
    // from 1 again.
    pageNo = 1;
}

void PrintDetailsSetup(Printer& printer, qint16& pageNo, bool& firstPage)
{
    // The details report takes the list's set-up whole and adds only the first-page flag.
    PrintListSetup(printer, pageNo);
    firstPage = true;
}

void PrintPersonalSetup(Printer& printer)
{
    ModuleSetup(printer, PrintOrientation::Portrait, 8);
}

void PrintSettingsSetup(Printer& printer)
{
    ModuleSetup(printer, PrintOrientation::Portrait, 8);
}

void PText(Printer& printer, float x, float y, QString& text)
{
    // isEmpty holds for a null and an empty QString alike; assigning the literal gives the
    // caller's variable a non-null empty string.
    if (text.isEmpty())
        text = QStringLiteral("");
    PrintAt(printer, x, y, text, true);
}

void PrintDetailsAt(Printer& printer, float x, float y, QString& text)
{
    PText(printer, x, y, text);
}

void PrintListAt(Printer& printer, float x, float y, const QString& text)
{
    PrintAt(printer, x, y, text, false);
}

void PrintPersonalAt(Printer& printer, float x, float y, const QString& text)
{
    PrintAt(printer, x, y, text, true);
}

void PrintFooter(Printer& printer, int pageNo)
{
    Footer(printer, 0.125f, float(kPortraitFooterY));
    // Footer has already set 6 pt, so "Page n" prints at 6 pt as well, on the notice's line.
    PageNumber(printer, 7.875f, float(kPortraitFooterY), pageNo);
}

void PrintDetailsFooter(Printer& printer, int pageNo)
{
    Footer(printer, 0.125f, 8.25f);
    PageNumber(printer, 9.5f, 8.25f, pageNo);
}

void PrintListFooter(Printer& printer)
{
    Footer(printer, 0.125f, 8.25f);
}

void PrintPersonalFooter(Printer& printer)
{
    Footer(printer, 1.0f, 10.5f);
}

void PrintSettingsFooter(Printer& printer)
{
    Footer(printer, 0.125f, 10.5f);
}

float MaxOfThree(float a, float b, float c)
{
    // A tie traced: (2, 5, 5) fails this test, then b ≥ a and b ≥ c holds, so b is returned; (5,
    // 5, 2) returns a.
    if (a >= b && a >= c)
        return a;
    if (b >= a && b >= c)
        return b;
    return c;
}

QString PrintedValue(const db::Value& value)
{
    if (value.IsInteger())
        return Str(value.ToLong());
    // A real that passes IsSingle goes through CSng before Str; any other real is printed at full
    // double.
    if (value.IsReal())
        return IsSingle(value.ToDouble()) ? Str(CSng(value.ToDouble())) : Str(value.ToDouble());
    return value.ToString();
}

QString NumberJoined(const db::Value& value)
{
    if (value.IsNull())
        return QString();
    if (value.IsInteger())
        return QString::number(value.ToLong());
    if (!IsSingle(value.ToDouble()))
        return Str(value.ToDouble()).trimmed().replace(QLatin1Char('.'), Runtime::DecimalSeparator());
    return SingleJoined(CSng(value.ToDouble()));
}

QString SingleJoined(float value)
{
    return SingleToText(value).replace(QLatin1Char('.'), Runtime::DecimalSeparator());
}

void SaySetPointsMissing()
{
    const QString damaged = DamagedLogRefusal();
    // When DamagedLogRefusal gives a text, the damage is shown under a "Could not print the
    // report." line instead of the missing-data message.
    MsgBox(damaged.isEmpty() ? QStringLiteral("User-defined set points data are missing. Could not print.")
                             : QStringLiteral("Could not print the report.\n") + damaged,
           MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
}

} // namespace kvl
