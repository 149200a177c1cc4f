/*
 * Builds and fills a dive history form made of two tables. The statistics table holds dive counts
 * and total time for all dives, for the last six months and for the last twelve months. The
 * extremes table holds record values, and each record's caption is a link to the dive that set it.
 * Form_Load runs the statistics loader, then the extremes loader; each reads the log through the
 * analysis helpers and writes text into read-only boxes. A read error is logged, and is rethrown
 * only when WriteFoundDamage reports true. Clicking a link looks up the record's dive, picks it
 * and selects the side bar's "Dive" item.
 */
#include "analysis/HistoryFrm.h"

#include "analysis/core/Extremes.h"
#include "analysis/core/Statistics.h"
#include "platform/runtime/Clock.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/LineBoxGuards.h"
#include "platform/widgets/LinkLabel.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/MainWindowHooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kvl {

namespace {

Q_LOGGING_CATEGORY(lcHistory, "kvl.history")

// A box that shows a figure; a statistic is a stop of Tab, so a reader reads it.
QLineEdit* DisplayBox(QWidget* parent, Qt::FocusPolicy focus = Qt::NoFocus)
{
    UseLineBoxGuards();
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(focus);
    box->setFixedWidth(1095 / 15);
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    box->setPalette(white);
    return box;
}

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void FillSpan(std::array<QLineEdit*, 3>& boxes, const SpanTotals& span, int unitPressure)
{
    if (span.dives <= 0)
        return;   // the column stays as it was
    boxes[HistoryFrm::DivesRow]->setText(QString::number(span.dives));
    boxes[HistoryFrm::TimeRow]->setText(TotalTimeText(span.minutes));
    // Gas consumed is the span's start pressure minus its end pressure, formatted in gv's pressure
    // unit: 3000 and 700 give 2300.
    boxes[HistoryFrm::GasRow]->setText(GasConsumedText(span.startPressure - span.endPressure, unitPressure));
}

} // namespace

HistoryFrm::HistoryFrm() : ChildFormOf<HistoryFrm>(QStringLiteral("VURO History"))
{
    LayOutForm();
}

void HistoryFrm::LayOutForm()
{
    Header = BoldLabel(QStringLiteral("VURO DIVE HISTORY"), this);
    Header->setAlignment(Qt::AlignCenter);
    QFont banner = Header->font();
    // The header is drawn 1.5 times the label font size.
    banner.setPointSizeF(banner.pointSizeF() * 1.5);
    Header->setFont(banner);
    Label1 = {BoldLabel(QStringLiteral("STATISTICS"), this), BoldLabel(QStringLiteral("EXTREMES"), this)};
    // Captions are stored in label2_ by HistoryLabel index and read through Label2(); the box
    // lambda below needs them to exist first.
    const std::pair<HistoryLabel, const char*> captions[] = {
        {DivesCaption, "VURO Dives:"},         {TotalHeading, "Total"},
        {TimeCaption, "VURO Dive Time (Hr:Min):"}, {GasCaption, "Gas Consumed:"},
        {SixMonthsHeading, "Last 6 months"},   {RecordHeading, "Record"},
        {TwelveMonthsHeading, "Last 12 months"}};
    for (const auto& [index, text] : captions)
        label2_[index] = new QLabel(QString::fromLatin1(text), this);
    // A box is read by its row's caption and its column's heading: "VURO Dives Last 6 months".
    const auto box = [this](HistoryLabel row, HistoryLabel column) {
        QLineEdit* made = DisplayBox(this, Qt::TabFocus);
        made->setAccessibleName(NameOfCaption(Label2(row).text()) + QLatin1Char(' ') + Label2(column).text());
        return made;
    };
    // Each statistic row gets three boxes, for Total, Last 6 months and Last 12 months.
    const std::pair<StatRow, HistoryLabel> rows[] = {
        {DivesRow, DivesCaption}, {TimeRow, TimeCaption}, {GasRow, GasCaption}};
    for (const auto& [row, caption] : rows) {
        TotalTxt[row] = box(caption, TotalHeading);
        SixTxt[row] = box(caption, SixMonthsHeading);
        TwelveTxt[row] = box(caption, TwelveMonthsHeading);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1200 / 15 - 1095 / 15);
    grid->addWidget(Label1[kStatisticsHeading], 0, 0);
    grid->addWidget(&Label2(TotalHeading), 1, 1);
    grid->addWidget(&Label2(SixMonthsHeading), 1, 2);
    grid->addWidget(&Label2(TwelveMonthsHeading), 1, 3);
    grid->addWidget(&Label2(DivesCaption), 2, 0);
    grid->addWidget(&Label2(TimeCaption), 3, 0);
    // The grid row is 2 + the StatRow value, so the enum's values choose the layout rows.
    for (int row = DivesRow; row <= TimeRow; ++row) {
        grid->addWidget(TotalTxt[static_cast<size_t>(row)], 2 + row, 1);
        grid->addWidget(SixTxt[static_cast<size_t>(row)], 2 + row, 2);
        grid->addWidget(TwelveTxt[static_cast<size_t>(row)], 2 + row, 3);
    }
    // The gas row is laid out but never shown.
    grid->addWidget(&Label2(GasCaption), 4, 0);
    grid->addWidget(TotalTxt[GasRow], 4, 1);
    grid->addWidget(SixTxt[GasRow], 4, 2);
    grid->addWidget(TwelveTxt[GasRow], 4, 3);
    for (QWidget* hidden : {static_cast<QWidget*>(&Label2(GasCaption)), static_cast<QWidget*>(TotalTxt[GasRow]),
                            static_cast<QWidget*>(SixTxt[GasRow]), static_cast<QWidget*>(TwelveTxt[GasRow])})
        hidden->setVisible(false);
    // Empty row 5 separates the two tables.
    grid->setRowMinimumHeight(5, 12);
    grid->addWidget(Label1[kExtremesHeading], 6, 0);
    grid->addWidget(&Label2(RecordHeading), 7, 1);
    for (int i = 0; i < kExtremeCount; ++i) {
        // Link i and its record box go in grid row 8 + i, with the caption taken from the
        // extreme's info.
        auto* link = new LinkLabel(QString::fromLatin1(InfoOf(ExtremeAt(i)).caption), this);
        QPalette blue = link->palette();
        blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
        link->setPalette(blue);
        link->setToolTip(QStringLiteral("View This Dive Data"));
        // i is captured by value, so each link reports its own extreme.
        connect(link, &LinkLabel::Activated, this, [this, i] { XTremeLbl_Click(i); });
        XTremeLbl[static_cast<size_t>(i)] = link;
        REcordTxt[static_cast<size_t>(i)] = DisplayBox(this);
        REcordTxt[static_cast<size_t>(i)]->setAccessibleName(NameOfCaption(link->text()) + QLatin1Char(' ') +
                                                             Label2(RecordHeading).text());
        grid->addWidget(link, 8 + i, 0);
        grid->addWidget(REcordTxt[static_cast<size_t>(i)], 8 + i, 1);
    }
    // The column and row past the content stretch, keeping both tables packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(8 + kExtremeCount, 1);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Header);
    outer->addLayout(grid, 1);
}

void HistoryFrm::Form_Load()
{
    gv.ActiveFormID = FormCode::History;
    LoadStatisticHistory();
    LoadExtremesHistory();
}

// The main window gives its child forms the whole child area, and the form's
// layout stretches the header across it.
void HistoryFrm::Form_Resize()
{
    Header->setMinimumWidth(0);
}

// A failing query stops the filling where it fails; the boxes not yet filled stay empty.
// A damaged log stops the form.
void HistoryFrm::LoadStatisticHistory()
{
    try {
        db::Database& db = LogDB();
        // The totals cover the whole log; the two spans come from one walk dated from today.
        TotalTxt[DivesRow]->setText(QString::number(CountDives(db)));
        TotalTxt[TimeRow]->setText(TotalTimeText(TotalBottomMinutes(db)));
        const SpanStatistics spans = WalkSpans(db, Today());
        FillSpan(SixTxt, spans.sixMonths, gv.UnitPressure);
        FillSpan(TwelveTxt, spans.twelveMonths, gv.UnitPressure);
    } catch (const db::DbError& e) {
        qCWarning(lcHistory) << "statistics not read:" << e.Message();
        if (WriteFoundDamage(e))
            throw;   // a damaged log is said as the form comes, which then does not
    }
}

void HistoryFrm::LoadExtremesHistory()
{
    try {
        auto rs = OpenExtremes(LogDB());
        // An empty extremes result leaves every record box as it is.
        if (rs->EOF())
            return;
        const ExtremeValues values = ReadExtremes(*rs);
        for (int i = 0; i < kExtremeCount; ++i) {
            // Each record is formatted with the user's depth and temperature units.
            const QString record = RecordText(ExtremeAt(i), values[static_cast<size_t>(i)], gv.UnitDepth, gv.UnitTemp);
            REcordTxt[static_cast<size_t>(i)]->setText(record);
            XTremeLbl[static_cast<size_t>(i)]->SetValue(record);   // the link is the record's stop
        }
    } catch (const db::DbError& e) {
        qCWarning(lcHistory) << "extremes not read:" << e.Message();
        if (WriteFoundDamage(e))
            throw;   // a damaged log is said as the form comes, which then does not
    }
}

void HistoryFrm::XTremeLbl_Click(int index)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= kExtremeCount)
        return;
    std::optional<RowId> diveId;
    try {
        diveId = RecordDiveId(LogDB(), ExtremeAt(index));
    } catch (const db::DbError& e) {
        qCWarning(lcHistory) << "record dive not found:" << e.Message();
        // Here a damaged log is reported through SayReadFailure instead of being rethrown.
        if (WriteFoundDamage(e))
            SayReadFailure(e);
    }
    // No switch happens when no dive was found or PickDive returns false; a read error leaves
    // diveId empty.
    if (diveId && PickDive(*diveId))
        CurrentMainWindowHooks().SelectSideBarItem(QStringLiteral("Dive"));
}

} // namespace kvl
