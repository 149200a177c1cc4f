/*
 * Prints the settings report for one dive computer, picked by model id and serial number. It
 * prints a bold title, the serial number, and the utilities and alarms values from the matching
 * DC_SETTINGS row, formatted by DCSettingsText. Then it prints a ruled table of navigation legs
 * from DC_NAV and the footer. GaugeSettingsReady runs the same settings query first and calls
 * SaySetPointsMissing when no row exists; PrintGaugeSettings returns without printing in that
 * case. The legs table is drawn row by row and breaks to a new page once a row ends below 10.5
 * inches.
 */
#include "reports/core/GaugeSettings.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"

#include <array>
#include <memory>

namespace kvl {

namespace {

constexpr float kGaugeLabelX = 0.5f;
constexpr float kGaugeValueX = 2.0f;
constexpr double kLegsLeft = 0.5;
constexpr double kLastRowBottom = 10.5;
constexpr double kTopOfNextPage = 1.0;

struct Setting {
    const char* label;
    const char* key;  // the field and DCSettingsText's key
};

const std::array<Setting, 10> kGaugeUtilities{{
    {"Units:", "UNITS"},
    {"Time Format:", "HOUR"},
    {"Water Contact:", "WATER"},
    {"Ascent Mode:", "ASCENT"},
    {"Chrono Mode:", "CHRONO"},
    {"Ascent-Chrono:", "CHRONO_ASCENT_ON_OFF"},
    {"NAV Mode:", "NAVDIVE"},
    {"NAV Back Light Mode:", "NAVBACKLIGHT"},
    {"Back Light Duration:", "BACKLIGHT"},
    {"Dive Sampling Rate:", "DIVESAMPLE"},
}};

const std::array<Setting, 4> kGaugeAlarms{{
    {"Audible Alarm:", "AUDIBLEALARM"},
    {"Max Depth:", "MAXDEPTH"},
    {"Elapsed Dive Time:", "EDT"},
    {"Max PO2:", "PO2"},
}};

std::unique_ptr<db::Recordset> OpenSettings(qint32 modelId, qint32 serialNo)
{
    // The query text is also left in the shared gv.SQLText before the recordset is opened.
    gv.SQLText = "Select * from DC_SETTINGS where DCID = ? AND DCSERIALNO = ? ;";
    return LogDB().OpenRecordset(gv.SQLText, {modelId, serialNo});
}

void Underlined(Printer& printer, float x, const char* heading)
{
    printer.SetFontUnderline(true);
    QString text = heading;
    PrintDetailsAt(printer, x, CSng(printer.CurrentY()), text);
    printer.SetFontUnderline(false);
}

template <size_t N>
void PrintLabels(Printer& printer, const std::array<Setting, N>& settings)
{
    for (const Setting& s : settings) {
        QString label = s.label;
        PrintDetailsAt(printer, kGaugeLabelX, CSng(printer.CurrentY()), label);
    }
}

template <size_t N>
void PrintValues(Printer& printer, const std::array<Setting, N>& settings, const db::Recordset& row, qint32 modelId)
{
    // UNITS is read once and passed with every value, so each setting, UNITS included, is
    // formatted for the row's unit system.
    const db::Value units = row.Field("UNITS");
    for (const Setting& s : settings) {
        QString value = DCSettingsText(s.key, row.Field(s.key), units, modelId);
        PrintDetailsAt(printer, kGaugeValueX, CSng(printer.CurrentY()), value);
    }
}

void PrintSettingsBlocks(Printer& printer, const db::Recordset& row, qint32 modelId)
{
    Underlined(printer, kGaugeLabelX, "Utilities Settings");
    // The Y where the labels begin; the value pass returns here so each value sits on its label's
    // line.
    const double top = printer.CurrentY();
    PrintLabels(printer, kGaugeUtilities);
    printer.NewLine();
    Underlined(printer, kGaugeLabelX, "Alarms Settings");
    PrintLabels(printer, kGaugeAlarms);
    // The labels are printed down the page first, then the pen goes back to the first label's line
    // to print the values beside them.
    printer.SetCurrentY(top);
    PrintValues(printer, kGaugeUtilities, row, modelId);
    // These two line steps stand in for the blank line and the "Alarms Settings" heading of the
    // label pass, so the alarm values land beside their labels.
    printer.NewLine();
    printer.NewLine();
    PrintValues(printer, kGaugeAlarms, row, modelId);
    printer.NewLine();
    printer.NewLine();
}

// The box of one table row: rules along its top and bottom and at each edge.
void RuleRow(Printer& printer, const std::array<double, 4>& edges, double top, double bottom)
{
    // The top and bottom rules run from the first edge to the last; then a vertical rule is drawn
    // at each of the four edges.
    printer.Line(edges[0], top, edges[3], top, kBlack);
    printer.Line(edges[0], bottom, edges[3], bottom, kBlack);
    for (double e : edges)
        printer.Line(e, top, e, bottom, kBlack);
}

// Formats seconds as hours, minutes and seconds, each at least two digits. For example, 3725 gives
// 01:02:05. Hours are not capped, so 360000 gives 100:00:00.
QString CountDownText(qint64 seconds)
{
    auto two = [](qint64 n) { return Format(double(n), u"00"); };
    return two(IntDiv(double(seconds), 3600)) + ":" + two(IntDiv(double(IntMod(double(seconds), 3600)), 60)) + ":"
        + two(IntMod(double(seconds), 60));
}

QString CellText(const db::Value& value, const QString& text)
{
    // A Null field leaves the cell empty. Any other text gets a leading blank so it does not touch
    // the column's left rule.
    return value.IsNull() ? QString() : " " + text;
}

} // namespace

QString GaugeSettingsTitle()
{
    return QStringLiteral("Radarar Edeze Settings");
}

bool GaugeSettingsReady(qint32 modelId, qint32 serialNo)
{
    // Only checks that a matching row exists; the recordset is dropped at once.
    if (!OpenSettings(modelId, serialNo)->EOF())
        return true;
    SaySetPointsMissing();
    return false;
}

void PrintGaugeSettings(Printer& printer, qint32 modelId, qint32 serialNo)
{
    const auto row = OpenSettings(modelId, serialNo);
    if (row->EOF())
        return;
    PrintSettingsSetup(printer);

    printer.SetCurrentY(0.5);
    printer.SetFontBold(true);
    QString title = GaugeSettingsTitle();
    PrintDetailsAt(printer, kGaugeLabelX, CSng(printer.CurrentY()), title);
    printer.SetFontBold(false);
    // Rules the line under the title from 0.5 to 8.0 inches.
    printer.Line(0.5, printer.CurrentY(), 8.0, printer.CurrentY(), kBlack);
    printer.NewLine();

    PrintListAt(printer, kGaugeLabelX, CSng(printer.CurrentY()), "Serial Number:");
    QString serial = Str(serialNo);
    PrintDetailsAt(printer, kGaugeValueX, CSng(printer.CurrentY()), serial);
    printer.NewLine();
    printer.NewLine();

    PrintSettingsBlocks(printer, *row, modelId);
    PrintNavigationLegs(printer, modelId, serialNo);
    PrintSettingsFooter(printer);
    printer.EndDoc();
}

void PrintNavigationLegs(Printer& printer, qint32 modelId, qint32 serialNo)
{
    // Legs numbered 0 or below are left out, and rows come in leg order. When there are no legs
    // the heading is not printed either.
    gv.SQLText = "Select * from DC_NAV where LEGNO > 0 and DCID = ? and DCSERIALNO = ? ORDER BY LEGNO ;";
    const auto legs = LogDB().OpenRecordset(gv.SQLText, {modelId, serialNo});
    if (legs->EOF())
        return;
    Underlined(printer, kGaugeLabelX, "Navigation Settings");
    printer.NewLine();

    // The header text starts 0.025 inch below the pen's line.
    const double headerTop = printer.CurrentY() + 0.025;
    std::array<double, 4> edges{kLegsLeft, 0, 0, 0};
    double x = kLegsLeft;
    const std::array<const char*, 3> headers{" Leg # ", " Heading ", " Count Down Time (CDT) "};
    // Each header is printed from the previous header's right end. CurrentX after printing becomes
    // the next column's left edge and a rule position, so the column widths follow the header
    // texts' widths.
    for (size_t i = 0; i < headers.size(); ++i) {
        PrintListAt(printer, CSng(x), CSng(headerTop), headers[i]);
        x = printer.CurrentX();
        edges[i + 1] = x;
    }
    printer.NewLine();
    double top = printer.CurrentY();
    RuleRow(printer, edges, headerTop, top);

    for (; !legs->EOF(); legs->MoveNext()) {
        const db::Value leg = legs->Field("LEGNO");
        const db::Value heading = legs->Field("HEADING");
        const db::Value cdt = legs->Field("CDT");
        // Each cell starts at its column's left edge on the row's top line; NewLine then gives the
        // row's bottom for its box.
        PrintListAt(printer, CSng(edges[0]), CSng(top), CellText(leg, leg.ToString()));
        PrintListAt(printer, CSng(edges[1]), CSng(top), CellText(heading, heading.ToString() + QStringLiteral("°")));
        PrintListAt(printer, CSng(edges[2]), CSng(top), CellText(cdt, CountDownText(cdt.ToLong())));
        printer.NewLine();
        double bottom = printer.CurrentY();
        RuleRow(printer, edges, top, bottom);
        // A row ending below 10.5 inches ends the page, and the next row starts at 1.0 inch on the
        // new page. The headers are not printed again there.
        if (bottom > kLastRowBottom) {
            printer.NewPage();
            bottom = kTopOfNextPage;
        }
        top = bottom;
    }
}

} // namespace kvl
