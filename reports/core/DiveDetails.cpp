/*
 * Prints the current dive's samples as a ruled table across landscape pages. DetailsReport::Run
 * draws the first page, then walks the DIVEDETAILS rows in ORDNO order and prints one row per kept
 * sample. When the next row would fall below kLastRowY, it starts a new page and redraws the body
 * and footer there. PrintDetailsBody prints the block of dive facts only while IsFirstPage is set.
 * PrintTableHead measures the printed headings to fill DetailsColX, which PrintRow then uses for
 * every row on that page. The free functions at the end format single cells in the user's units.
 */
#include "reports/core/DiveDetails.h"

#include "analysis/core/Profile.h"
#include "platform/runtime/Runtime.h"
#include "reports/core/DiveFacts.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <array>
#include <cmath>

namespace kvl {

namespace {

using namespace landscape_table;
constexpr double kHeadingGap = 0.025;
constexpr double kFirstColumnX = 0.2;
constexpr double kHeaderValueX = 1.75;

enum DetailsColumn { DetailsTimeColumn, DetailsDepthColumn, AscentColumn, DetailsTempColumn, EventsColumn, AlarmsColumn, kDetailsColumns };

const std::array<const char*, kDetailsColumns - 1> kLaterHeadings{
    "Depth ", "Ascent Rate ", "Temperature ", "Alarms Events ", "Alarms Details "};

const std::array<const char*, kDiveFacts> kHeaderLabels{
    "Diver Name:", "DC:", "Life Time Dive No.:", "Dive Date, Time:", "DC Dive No.:", "Location:", "Dive Site:",
    "Elapsed Time:", "Prior Surface Interval:", "Max. Depth:", "Min. Temperature:", "Dive Sampling Rate:",
    "Dive Data Type:"};

class DetailsReport {
public:
    // The ascent scale is read once for gv.CurrentDiveID, so every row of the report uses the same
    // scale.
    DetailsReport(Printer& printer, const WorkProgress& progress)
        : printer_(printer), progress_(progress), ascentScale_(DiveAscentScale(LogDB(), gv.CurrentDiveID))
    {
    }

    void Run();

private:
    void PrintDetailsBody();
    void PrintHeader();
    void PrintTableHead();
    void PrintRow(const db::Recordset& rs);
    void At(double x, double y, QString text) { PrintDetailsAt(printer_, CSng(x), CSng(y), text); }

    Printer& printer_;
    const WorkProgress& progress_;
    const AscentScale ascentScale_;
    // Refilled by PrintTableHead on every page, from the printed widths of the headings.
    std::array<float, kDetailsColumns> DetailsColX{};
    double RowY = 0;
    double TableTopY = 0;
    qint16 PageNo = 1;
    bool IsFirstPage = true;
};

void DetailsReport::Run()
{
    PrintDetailsSetup(printer_, PageNo, IsFirstPage);
    PrintDetailsBody();
    PrintDetailsFooter(printer_, PageNo);
    // Read in one pass: a long dive has hundreds of thousands of samples.
    auto rs = LogDB().OpenSnapshot(QStringLiteral("Select SWITCHED, BTIME, DEPTH, VARI, TEMP, ALARM, RECORDTYPE "
                                                  "from DIVEDETAILS Where DIVEID = ? order by ORDNO ASC ;"),
                                   {gv.CurrentDiveID});
    const qint64 total = rs->RecordCount();
    qint64 done = 0;
    // A gas-switch row at the very start is passed over before the loop, and it is not counted in
    // done.
    if (!rs->EOF() && rs->Field("SWITCHED").ToLong() != 0)
        rs->MoveNext();
    double lastTime = 0;
    // done counts every row moved past, including skipped ones, so it stays comparable with
    // RecordCount, which counts all the rows read.
    for (; !rs->EOF(); rs->MoveNext(), ++done) {
        if (!profile::IsSampleRow(*rs))
            continue;
        const double time = rs->Field("BTIME").ToDouble();
        // A sample whose time is earlier than the last printed one is dropped, so the printed
        // times never decrease. A sample with an equal time still prints.
        if (lastTime > time)
            continue;
        lastTime = time;
        PrintRow(*rs);
        printer_.NewLine();
        // RowY is where the next row would start. Once it passes kLastRowY the page is full, and
        // progress is reported only at these page breaks.
        RowY = printer_.CurrentY() + kRowGap;
        if (RowY > kLastRowY) {
            ReportProgress(progress_, done, total);
            printer_.NewPage();
            ++PageNo;
            PrintDetailsBody();
            PrintDetailsFooter(printer_, PageNo);
        } else {
            // The rule under the row just printed lies kRowGap above the next row.
            printer_.Line(kLeft, RowY - kRowGap, kRight, RowY - kRowGap);
        }
    }
    printer_.EndDoc();
}

void DetailsReport::PrintRow(const db::Recordset& rs)
{
    const db::Value alarm = rs.Field("ALARM");
    // A null or zero alarm leaves both alarm columns blank.
    const bool alarmOn = !alarm.IsNull() && alarm.ToLong() != 0;
    const std::array<QString, kDetailsColumns> cells{
        DetailsTimeText(rs.Field("BTIME").ToDouble()),
        DetailsDepthText(rs.Field("DEPTH")),
        AscentRateText(rs.Field("VARI"), gv.UnitDepth, rs.Field("DEPTH"), ascentScale_),
        DetailsTempText(rs.Field("TEMP")),
        alarmOn ? QStringLiteral("ON") : QString(),
        alarmOn ? AlarmListText(alarm) : QString()};
    for (int i = 0; i < kDetailsColumns; ++i)
        PrintListAt(printer_, DetailsColX[size_t(i)], CSng(RowY), cells[size_t(i)]);
}

void DetailsReport::PrintDetailsBody()
{
    At(kLeft, kTop, QStringLiteral("Dive Profile Details"));
    printer_.Line(kLeft, printer_.CurrentY(), kRight, printer_.CurrentY());
    printer_.NewLine();
    printer_.NewLine();
    if (IsFirstPage) {
        PrintHeader();
        printer_.NewLine();
        printer_.NewLine();
        IsFirstPage = false;
    }
    PrintTableHead();
}

void DetailsReport::PrintHeader()
{
    // Labels run down the left edge. CurrentY is then put back to the first label's y, so each
    // value, printed in the same order, lands on its label's line. This relies on kHeaderLabels
    // and DiveFactValues both holding kDiveFacts entries in one order.
    const double top = printer_.CurrentY();
    for (const char* label : kHeaderLabels)
        At(kLeft, printer_.CurrentY(), label);
    printer_.SetCurrentY(top);
    for (const QString& value : DiveFactValues())
        At(kHeaderValueX, printer_.CurrentY(), value);
}

void DetailsReport::PrintTableHead()
{
    TableTopY = printer_.CurrentY();
    printer_.Line(kLeft, TableTopY, kRight, TableTopY);
    printer_.Line(kLeft, TableTopY, kLeft, kBottom);
    printer_.Line(kLeft, kBottom, kRight, kBottom);
    printer_.SetFontBold(true);
    const double headingY = TableTopY + kHeadingGap;
    PrintListAt(printer_, CSng(kFirstColumnX), CSng(headingY), QStringLiteral("Elapsed "));
    const float end1 = CSng(printer_.CurrentX());
    printer_.NewLine();
    PrintListAt(printer_, CSng(kFirstColumnX), CSng(printer_.CurrentY()), QStringLiteral("Dive Time(hr:min:sec) "));
    const float end2 = CSng(printer_.CurrentX());
    printer_.NewLine();
    const double headingBottom = printer_.CurrentY();
    DetailsColX[DetailsTimeColumn] = CSng(kFirstColumnX);
    // The first separator goes at the wider end of the two heading lines. For example, if "Elapsed
    // " ends at 0.9 and the second line at 2.1, the rule is drawn at 2.1.
    double SepX = MaxOfThree(end1, end2, 0);
    // For each later column, a rule is drawn at SepX and the column starts kColumnGap to its
    // right. Where that heading's text ends becomes the next SepX, so the trailing blanks in
    // kLaterHeadings set the column widths.
    for (size_t k = 1; k < kDetailsColumns; ++k) {
        printer_.Line(SepX, TableTopY, SepX, kBottom);
        SepX += kColumnGap;
        DetailsColX[k] = CSng(SepX);
        PrintListAt(printer_, DetailsColX[k], CSng(headingY), kLaterHeadings[k - 1]);
        SepX = printer_.CurrentX();
    }
    printer_.Line(kRight, TableTopY, kRight, kBottom);
    printer_.Line(kLeft, headingBottom, kRight, headingBottom);
    // The first data row starts kRowGap under the rule below the headings.
    RowY = headingBottom + kRowGap;
    printer_.SetFontBold(false);
}

} // namespace

QString DetailsTimeText(double seconds)
{
    return profile::ElapsedSecondsText(seconds);
}

QString DetailsDepthText(const db::Value& feet)
{
    const auto whole = [](const db::Value& v) { return Format(v.ToDouble(), u"###0"); };
    return LimitedDepthText(feet, whole, u"####.0");
}

QString DetailsTempText(const db::Value& fahrenheit)
{
    return UnitTempText(fahrenheit, u"###.0");
}

void PrintDiveDetails(Printer& printer, const WorkProgress& progress)
{
    DetailsReport(printer, progress).Run();
}

} // namespace kvl
