/*
 * Prints the whole log as a dives list. DivesListReport::Run opens one read transaction, queries
 * DIVEDATA in gv.SortOrder and prints one row per dive. PrintRow places cells at the column starts
 * that PrintListHeader stored in the shared ListFrame. A row is as tall as the tallest of its
 * one-line cells and its wrapped location and site names. When the next row would pass kLastRowY,
 * the footer closes the page and a fresh header redraws the table and resets frame_.rowY. The cell
 * helpers turn null fields into empty cells and take their units from gv.
 */
#include "reports/core/DivesList.h"

#include "platform/runtime/Runtime.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"


namespace kvl {

namespace {

using namespace landscape_table;

// The order of these columns is the index into kHeadings and ListColX.
enum ListColumn {
    LtdColumn, DateColumn, TimeColumn, DiveNoColumn, ModelColumn, SerialColumn, LocationColumn,
    SiteColumn, DepthColumn, EdtColumn, SurfaceColumn, TempColumn, DataTypeColumn
};

struct Heading {
    const char* line1;
    const char* line2;  // nullptr for a one-line heading
};

// The trailing blanks set the columns' widths.
const std::array<Heading, kListColumns> kHeadings{{
    {"LTD#     ", nullptr},
    {"Date             ", nullptr},
    {"Time         ", nullptr},
    {"DC ", "Dive# "},
    {"DC ", "Model              "},
    {"DC ", "Serial#    "},
    {"Location                   ", nullptr},
    {"Dive Site                  ", nullptr},
    {"Max ", "Depth     "},
    {"EDT     ", nullptr},
    {"Surface ", "Interval "},
    {"Min ", "Temp. "},
    {"Data Type         ", nullptr},
}};

// Prints one heading from x on y; returns the x where its wider line ends.
double PrintHeading(Printer& printer, const Heading& heading, double x, double y)
{
    printer.SetCurrentX(x);
    printer.SetCurrentY(y);
    printer.Print(heading.line1, false);
    if (!heading.line2)
        return printer.CurrentX();
    const float afterLine1 = CSng(printer.CurrentX());
    printer.NewLine();
    printer.SetCurrentX(x);
    printer.Print(heading.line2, false);
    // A two-line heading ends where the wider of its two lines ends. For example, "Dive# " reaches
    // further than "DC ".
    return MaxOfThree(afterLine1, CSng(printer.CurrentX()), 0);
}

QString ModelCell(const db::Value& modelId, ModelNameCache& names)
{
    // The report's one ModelNameCache is passed in, so every row looks up model names through it.
    return modelId.IsNull() ? QString() : names.Name(modelId);
}

QString DepthCell(const db::Value& feet)
{
    // No depth limit applies here; every non-null depth is printed, even at 330 ft or deeper.
    if (feet.IsNull())
        return QString();
    if (gv.UnitDepth == 1)
        return NumberJoined(feet) + " FT";
    return Format(FtToM(feet), u"###.0", Runtime::DecimalSeparator()) + " M";
}

QString EdtCell(const db::Value& minutes)
{
    if (minutes.IsNull())
        return QString();
    // Minutes become hh:mm. For example, 75 gives "01:15" and 125 gives "02:05".
    const qint64 m = minutes.ToLong();
    return Format(double(IntDiv(double(m), 60)), u"00") + ":" + Format(double(IntMod(double(m), 60)), u"00");
}

QString TempCell(const db::Value& fahrenheit)
{
    if (fahrenheit.IsNull())
        return QString();
    if (gv.UnitTemp == 1)
        return NumberJoined(fahrenheit) + " F";
    return SingleJoined(FToC(fahrenheit)) + " C";
}

QString DataTypeCell(const db::Value& type)
{
    if (type.IsNull())
        return QString();
    // 0 prints "Manual"; 1 and every other value print the fixed texts as they stand.
    switch (type.ToLong()) {
    case 0: return QStringLiteral("Manual");
    case 1: return QStringLiteral("Radarar Edeze");
    default: return QStringLiteral("Radarar Edeze/Modified");
    }
}

QString DateCell(const db::Value& date)
{
    return date.IsNull() ? QString() : FormatDBDate(date.ToString());
}

QString TimeCell(const db::Value& time)
{
    if (time.IsNull())
        return QString();
    // Here gv.UnitDate equal to 1 selects the 12-hour clock.
    return gv.UnitDate == 1 ? TimeTo12Hour(time.ToString()) : time.ToString();
}

// The catalog name of a row's location or site, "" when the link or the row is gone.
QString CatalogName(const QString& sql, const db::Value& id)
{
    // A null link returns empty text without querying the database.
    return id.IsNull() ? QString() : LogDB().Scalar(sql, {id}).ToString();
}

// Prints a catalog name wrapped in its column; returns the y below it, or 0 when
// there was nothing to print.
float PrintCatalogCell(Printer& printer, const QString& name, const ListFrame& frame, int column, double y)
{
    // Returning 0 lets MaxOfThree in PrintRow fall back to the bottom of the row's own line.
    if (name.isEmpty())
        return 0;
    // The name wraps between its column's start and the next column's start, so a long name grows
    // the row downward.
    return PrintWrappedText(printer, name, frame.ListColX[column], frame.ListColX[column + 1], CSng(y));
}

class DivesListReport {
public:
    DivesListReport(Printer& printer, const WorkProgress& progress) : printer_(printer), progress_(progress) {}

    void Run()
    {
        // The first page gets its setup, header and footer before any row is printed.
        PrintListSetup(printer_, frame_.pageNo);
        PrintListHeader(printer_, frame_);
        PrintListFooter(printer_);
        // One read for the whole report: a consistent log and no locking per lookup.
        // Nothing is written, so the guard's roll-back at the end changes nothing.
        db::Transaction reading(LogDB());
        // The query text is also left in gv.SQLText, which other code shares.
        gv.SQLText = "Select * from DIVEDATA order by " + gv.SortOrder + " ;";
        auto rows = LogDB().OpenRecordset(gv.SQLText);
        // An empty log ends the document after the empty first page.
        if (rows->EOF())
            return printer_.EndDoc();
        const int total = rows->RecordCount();
        for (int done = 0; !rows->EOF(); rows->MoveNext()) {
            PrintRow(*rows);
            // Progress is reported after each printed row, with done counted from 1.
            ReportProgress(progress_, ++done, total);
        }
        PrintListFooter(printer_);
        printer_.EndDoc();
    }

private:
    void Cell(int column, const QString& text)
    {
        PrintListAt(printer_, frame_.ListColX[column], CSng(frame_.rowY), text);
    }

    void PrintRow(const db::Recordset& row)
    {
        // The row's top is kept because the wrapped cells must start on it.
        const double y = frame_.rowY;
        Cell(LtdColumn, PrintedValue(row.Field("LIFETIMEDIVENO")));
        Cell(DateColumn, DateCell(row.Field("DIVEDATE")));
        Cell(TimeColumn, TimeCell(row.Field("DIVETIME")));
        Cell(DiveNoColumn, PrintedValue(row.Field("DIVENO")));
        Cell(ModelColumn, ModelCell(row.Field("MODELID"), modelNames_));
        Cell(SerialColumn, PrintedValue(row.Field("MODELSERNO")));
        const QString location =
            CatalogName("Select LOCATIONNAME from LOCATIONS where LOCID = ? ;", row.Field("LOCID"));
        const float locationBottom = PrintCatalogCell(printer_, location, frame_, LocationColumn, y);
        const QString site = CatalogName("Select DIVESITE from DIVESITES where SITEID = ? ;", row.Field("SITEID"));
        const float siteBottom = PrintCatalogCell(printer_, site, frame_, SiteColumn, y);
        Cell(DepthColumn, DepthCell(row.Field("MDEPTH")));
        Cell(EdtColumn, EdtCell(row.Field("BTIME")));
        Cell(SurfaceColumn, PrintedValue(row.Field("STIME")));
        Cell(TempColumn, TempCell(row.Field("TEMP")));
        Cell(DataTypeColumn, DataTypeCell(row.Field("DATATYPE")));
        printer_.NewLine();

        // For example, if the line ends at 3.2 and the location wraps down to 3.5, the row ends at
        // 3.5.
        const float bottom = MaxOfThree(CSng(printer_.CurrentY()), locationBottom, siteBottom);
        printer_.SetCurrentY(bottom);
        frame_.rowY = bottom + kRowGap;
        // The next row would not fit, so the page is closed and a new one starts. PrintListHeader
        // sets a new rowY for it.
        if (kLastRowY < frame_.rowY) {
            PrintListFooter(printer_);
            printer_.NewPage();
            ++frame_.pageNo;
            PrintListHeader(printer_, frame_);
        } else {
            // The rule under the row sits kRowGap above the next row.
            printer_.Line(kLeft, frame_.rowY - kRowGap, kRight, frame_.rowY - kRowGap);
        }
    }

    Printer& printer_;
    const WorkProgress& progress_;
    ListFrame frame_;
    ModelNameCache modelNames_;
};

} // namespace

QString DivesListTitle()
{
    return gv.DiverName + " - Dive Listing";
}

void PrintListHeader(Printer& printer, ListFrame& frame)
{
    printer.SetCurrentX(kLeft);
    printer.SetCurrentY(kTop);
    printer.Print(DivesListTitle());
    // The page number is printed on the title's line at x 9.5, because Y is put back to kTop.
    printer.SetCurrentX(9.5);
    printer.SetCurrentY(kTop);
    printer.Print("Page " + QString::number(frame.pageNo));
    printer.Line(kLeft, printer.CurrentY(), kRight, printer.CurrentY());
    printer.NewLine();
    printer.NewLine();
    frame.top = printer.CurrentY();
    printer.Line(kLeft, frame.top, kRight, frame.top);
    printer.Line(kLeft, frame.top, kLeft, kBottom);
    printer.Line(kLeft, kBottom, kRight, kBottom);

    printer.SetFontBold(true);
    // The headings start just under the table's top rule.
    const double headingY = frame.top + 0.025;
    double x = 0.2;
    frame.ListColX[0] = CSng(x);
    for (int column = 0; column < kListColumns; ++column) {
        x = PrintHeading(printer, kHeadings[size_t(column)], x, headingY);
        // The last column gets the table's right border at kRight, not a separator at its
        // heading's end.
        if (column == kListColumns - 1) {
            printer.Line(kRight, frame.top, kRight, kBottom);
            break;
        }
        printer.Line(x, frame.top, x, kBottom);
        x += kColumnGap;
        frame.ListColX[size_t(column + 1)] = CSng(x);
    }
    // Moving two lines down from the heading y clears the two-line headings before the rule is
    // drawn.
    printer.SetCurrentY(headingY);
    printer.NewLine();
    printer.NewLine();
    const double y = printer.CurrentY();
    printer.Line(kLeft, y, kRight, y);
    frame.rowY = y + kRowGap;
    printer.SetFontBold(false);
}

void PrintDivesList(Printer& printer, const WorkProgress& progress)
{
    DivesListReport(printer, progress).Run();
}

} // namespace kvl
