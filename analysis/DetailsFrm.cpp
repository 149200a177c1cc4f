/*
 * Shows the current dive's depth profile as a scaled line drawing framed by two tick-label strips,
 * with a toolbar and a grid holding one row per sample, and moves a cross-hair cursor through the
 * samples. Loading runs Form_Load, then Detail_Initinfo, then Detail_InitArr, which reads the
 * samples, applies the dive computer's recorded settings, fills the parallel depth, time and
 * variance arrays and the grid, then lays out the axes and draws. Each finished drawing is kept in
 * tmpPic, so a cursor move restores it and draws the cross-hair on top instead of redrawing the
 * profile. Clicks, toolbar buttons and Left/Right keys each end in Detail_PointGrid or
 * KeyDown_Detail_PointGrid, which scroll a zoomed window when needed, draw the cross-hair and
 * select the matching grid row. HasProfile (two or more samples) guards the input handlers.
 */
#include "analysis/DetailsFrm.h"

#include "forms/FormHost.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/ReaderEvents.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

// Warnings about sample reads and clipping go to this category, so they can be filtered apart from
// other logs.
Q_LOGGING_CATEGORY(lcProfile, "kvl.profile")

namespace kvl {

namespace {

const QString kTitle = QStringLiteral("Dive Details");

// Takes Latin-1 text only; every box it shows carries the form's title and a single OK button.
void Message(const char* text, MsgIcon icon)
{
    MsgBox(QString::fromLatin1(text), MsgButtons::OK, icon, kTitle);
}

// Gives the shortest text that reads back as the same double, so 1.5 shows as "1.5" and 2 as "2",
// with no trailing zeros.
QString PlainNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The sample grid's columns: caption, key, shown.
std::vector<DataGridColumn> SampleGridColumns()
{
    // The first eight entries follow the order of DetailsFrm::GridColumn; of these, only Index is
    // created hidden.
    std::vector<DataGridColumn> columns{
        {"Index", "Ind", false},
        {"Elapsed Dive Time (hr:min:sec)", "Time"},
        {"Depth", "Depth"},
        {"ARI (Ascent Rate Indicator)", "AR"},
        {"Temp.", "Temperature"},
        {"PO2 (ATA)", "PO2"},
        {"Alarms Events", "Alarm Events"},
        {"Alarms Details", "Alarm Description"},
    };
    // These columns are appended after the eight above and exist in the grid under their keys.
    const std::pair<const char*, const char*> unfilled[] = {
        {"ATR (Air Time Remaining) (hr:min)", "ATR"},
        {"Link Status", "Link Status"},
        {"Stop Depth", "SDepth"},
        {"Deco Time (hr:min)", "DecoTime"},
        {"TLBG (Tissue Loading Bar Graph) (segments)", "NiBG"},
        {"O2BG (Oxygen Bar Graph) (segments)", "O2BG"},
        {"DTR (Dive Time Remaining) (hr:min)", "DTR"},
        {"Dive Status", "Status"},
        {"PSI", "PSI"},
    };
    // Each appended column gets its shown flag set to false, so it starts hidden.
    for (const auto& [caption, key] : unfilled)
        columns.push_back({caption, key, false});
    return columns;
}

} // namespace

// Label 0, the origin, always exists. The fixed thickness is one text line plus 2 px across, or
// the width of four digits plus 6 px down the side, so depth labels of up to four digits fit.
AxisStrip::AxisStrip(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation)
{
    auto* zero = new QLabel(QStringLiteral("0"), this);
    labels_.push_back(zero);
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(fontMetrics().height() + 2);
    else
        setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6);
}

// Keeps exactly texts.size() + 1 labels and reuses the ones already made: with 3 texts and 6
// labels, the last two are deleted. Label 0 is never touched, so the origin survives.
void AxisStrip::SetLabels(const QStringList& texts)
{
    while (labels_.size() > static_cast<size_t>(texts.size()) + 1) {
        delete labels_.back();
        labels_.pop_back();
    }
    while (labels_.size() < static_cast<size_t>(texts.size()) + 1)
        labels_.push_back(new QLabel(this));
    for (int i = 0; i < texts.size(); ++i)
        labels_[static_cast<size_t>(i) + 1]->setText(texts[i]);
    Place();
}

// Skips element 0, the origin, so it returns what SetLabels last received.
QStringList AxisStrip::Labels() const
{
    QStringList texts;
    for (size_t i = 1; i < labels_.size(); ++i)
        texts << labels_[i]->text();
    return texts;
}

// The origin's width may change with its text, so the labels are placed again.
void AxisStrip::SetOrigin(const QString& text)
{
    labels_.front()->setText(text);
    Place();
}

QString AxisStrip::Origin() const
{
    return labels_.front()->text();
}

// Positions depend on the strip's size, so each resize places the labels again.
void AxisStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place();
}

// Each label is centred on its tick, kept inside the strip. When the ticks stand closer
// than the labels are long, only every second (third ...) label shows, so none overlaps.
void AxisStrip::Place()
{
    // n counts the ticks after the origin.
    const int n = static_cast<int>(labels_.size()) - 1;
    const bool across = orientation_ == Qt::Horizontal;
    std::vector<QPoint> places;
    for (int i = 0; i <= n; ++i) {
        QLabel* label = labels_[static_cast<size_t>(i)];
        label->adjustSize();
        // Gives the fraction along the axis: with 4 ticks, label 2 sits at 0.5. With no ticks, the
        // origin alone sits at 0.
        const double at = n == 0 ? 0 : double(i) / n;
        if (across) {
            // Centres the label on pixel round(at × (width − 1)), then clamps it to stay wholly
            // inside. For example, width 401, at 0.5 and a 30 px label give 200 − 15 = 185.
            const int x = int(std::lround(at * (width() - 1))) - label->width() / 2;
            places.emplace_back(std::clamp(x, 0, std::max(0, width() - label->width())), 0);
        } else {
            const int y = int(std::lround(at * (height() - 1))) - label->height() / 2;
            // Down the side, labels are right-aligned 3 px from the edge and centred vertically on
            // their tick, clamped the same way.
            places.emplace_back(std::max(0, width() - label->width() - 3),
                                std::clamp(y, 0, std::max(0, height() - label->height())));
        }
    }
    // Tests whether showing every every-th label leaves at least Gap pixels between the end of one
    // shown label and the start of the next, using the clamped places.
    const auto apart = [&](int every) {
        constexpr int Gap = 4;   // pixels between two labels
        // Starts far below any position so the first label always fits, while end + Gap cannot
        // overflow.
        int end = std::numeric_limits<int>::min() / 2;
        for (int i = 0; i <= n; i += every) {
            const QLabel* label = labels_[static_cast<size_t>(i)];
            const int from = across ? places[size_t(i)].x() : places[size_t(i)].y();
            if (from < end + Gap)
                return false;
            end = from + (across ? label->width() : label->height());
        }
        return true;
    };
    // Tries 1, 2, 3 and so on. If nothing below n fits, every becomes n, which shows only the
    // origin and the last label. With n = 0 the loop does not run and the origin shows.
    int every = 1;
    while (every < n && !apart(every))
        ++every;
    for (int i = 0; i <= n; ++i) {
        labels_[static_cast<size_t>(i)]->move(places[static_cast<size_t>(i)]);
        // Label 0 always shows, since 0 % every is 0; hidden labels are still moved to their
        // places.
        labels_[static_cast<size_t>(i)]->setVisible(i % every == 0);
    }
}

// All controls exist from construction; no dive is read until Form_Load.
DetailsFrm::DetailsFrm() : ChildFormOf<DetailsFrm>(QStringLiteral("VURO Dive Details"))
{
    BuildControls();
}

// A long dive's samples take tens of megabytes: the system gets them back once the form
// and its children are gone.
DetailsFrm::~DetailsFrm()
{
    // A zero-timeout call is queued, so the release runs on the event loop after this destructor
    // and the deletion of the child widgets have finished. It is skipped when there is no
    // application object to queue on.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { ReturnFreedMemory(); });
}

void DetailsFrm::BuildControls()
{
    Graph = new PictureBox(this);
    Graph->setObjectName("Graph");
    // A stop of the Tab chain: Left and Right walk the samples on the graph.
    Graph->setAccessibleName(QStringLiteral("Dive profile"));
    Graph->setAccessibleDescription(QStringLiteral("Left and Right move through the samples"));
    Graph->setMinimumSize(320, 200);
    Graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // XG runs across above the graph and YG down its left side; each starts with only its origin
    // label.
    XG = new AxisStrip(Qt::Horizontal, this);
    YG = new AxisStrip(Qt::Vertical, this);
    // "FT" is a starting text only; ShowDepthUnit replaces it from gv.UnitDepth.
    Label2 = new QLabel(QStringLiteral("FT"), this);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto* timeUnit = new QLabel(QStringLiteral("Elapsed Dive Time (min)"), this);
    timeUnit->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("Dive Sampling Rate: "), this);

    GraphControl = new SmartToolBar(this);
    GraphControl->setIconSize(QSize(18, 18));
    // The icons come from the current application style.
    const auto icon = [](QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); };
    GraphControl->AddButton("FirstData", icon(QStyle::SP_MediaSkipBackward), "First sample");
    GraphControl->AddButton("PreviousData", icon(QStyle::SP_MediaSeekBackward), "Previous sample");
    GraphControl->AddButton("NextData", icon(QStyle::SP_MediaSeekForward), "Next sample");
    GraphControl->AddButton("LastData", icon(QStyle::SP_MediaSkipForward), "Last sample");
    GraphControl->AddSeparator();
    GraphControl->AddButton("ZoomIn", icon(QStyle::SP_ArrowUp), "Zoom in");
    GraphControl->AddButton("ZoomOut", icon(QStyle::SP_ArrowDown), "Zoom out");
    GraphControl->AddSeparator();
    // The Status field shows the alarm text of the cursor's sample, set by Detail_Display.
    GraphControl->AddTextField("Status");
    // The filter takes Left/Right from the toolbar and routes them to Form_KeyDown.
    GraphControl->installEventFilter(this);
    // The button keys given above are the strings GraphControl_ItemClick matches.
    connect(GraphControl, &SmartToolBar::ItemClick, this, &DetailsFrm::GraphControl_ItemClick);

    DetailGrid = new DataGrid(this);
    DetailGrid->SetCaption(QStringLiteral("Dive Data Details"));
    DetailGrid->SetColumns(SampleGridColumns());
    DetailGrid->FitColumnsToCaptions();
    Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(Frame2);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(DetailGrid);

    // Row 0 holds the depth unit and the time labels, row 1 the depth labels and the graph, and
    // the rows below it hold the time caption, the toolbar and the sampling rate.
    auto* graphArea = new QGridLayout;
    graphArea->setSpacing(2);
    graphArea->addWidget(Label2, 0, 0);
    graphArea->addWidget(XG, 0, 1);
    graphArea->addWidget(YG, 1, 0);
    graphArea->addWidget(Graph, 1, 1);
    graphArea->addWidget(timeUnit, 2, 1);
    graphArea->addWidget(GraphControl, 3, 1);
    graphArea->addWidget(Label3, 4, 1);
    auto* layout = new QVBoxLayout(this);
    // The stretch factors 3 and 2 give the graph area three fifths of any spare height and the
    // grid frame two fifths.
    layout->addLayout(graphArea, 3);
    layout->addWidget(Frame2, 2);

    connect(Graph, &PictureBox::MouseDown, this, &DetailsFrm::Graph_MouseDown);
    // The Qt key is mapped to KeyLeft, KeyRight or 0 first; handled tells PictureBox whether the
    // form used the key.
    connect(Graph, &PictureBox::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers shift, bool& handled) { handled = Graph_KeyDown(KeyCodeOf(key), shift); });
    // Redraws the profile at the new size, which also refreshes tmpPic, then draws the last
    // cross-hair again if one exists (crossX_ >= 0).
    connect(Graph, &PictureBox::Resized, this, [this] {
        if (!HasProfile())
            return;
        Detail_DrawGraph();
        if (crossX_ >= 0)
            DrawCrossHair(crossX_, crossY_);
    });
}

void DetailsFrm::Form_Load()
{
    gv.ActiveFormID = FormCode::Details;
    EnableDiveButtons();
    // Zoom and NoProfile are reset before loading, so a dive shown earlier cannot leave the view
    // zoomed.
    ZoomedIn = false;
    NoProfile = false;
    Detail_Initinfo();
}

void DetailsFrm::Detail_Initinfo()
{
    Graph->Cls();
    ForgetSamples();   // nothing of an earlier dive stays reachable
    // −1 means no cross-hair, so a resize before the first point draws none.
    crossX_ = -1;
    // For DATATYPE 0, the dive the message calls Manual Entry, the form stays open but disabled,
    // with the axes and grid hidden.
    if (gv.CurrentDive.DATATYPE == 0) {
        XG->hide();
        YG->hide();
        GraphControl->setEnabled(false);
        setEnabled(false);
        Message("There is no dive details available for Manual Entry Dive.", MsgIcon::Information);
        HideAll();
        return;
    }
    XG->show();
    YG->show();
    GraphControl->setEnabled(true);
    setEnabled(true);
    // For a depth of 0 or less, the form closes after the message through the deferred CloseSelf.
    if (gv.CurrentDive.MDEPTH.ToDouble() <= 0) {
        Message("Dive Details is not available for dive with depth<=0.", MsgIcon::Exclamation);
        CloseSelf();
        return;
    }
    ShowAll();
    Detail_ClearLabels();
    // Detail_InitArr may set NoProfile. Only with a profile does the graph take focus, so
    // Left/Right work at once, and the cursor start at sample 1.
    Detail_InitArr();
    if (!NoProfile) {
        Graph->setFocus();
        CursorIndex = 1;
        Detail_DrawGraph();
        // Points at sample 1's time, which draws the cross-hair and selects grid row 1.
        Detail_PointGrid(SampleTime[static_cast<size_t>(CursorIndex)]);
    }
}

// The shell's own close step runs once this call has returned to the event loop, so
// the form is never taken away under its caller.
void DetailsFrm::CloseSelf()
{
    // If a host exists and this form is still the active one, the host closes it. Otherwise the
    // active-form code is cleared if it is still Details, and the form unloads itself.
    QTimer::singleShot(0, this, [this] {
        ChildFormHost* host = ExistingFormHost();
        if (host && gv.ActiveFormID == FormCode::Details) {
            host->CloseChildForm(FormCode::Details);
            return;
        }
        if (gv.ActiveFormID == FormCode::Details)
            gv.ActiveFormID = FormCode::None;
        Unload();
    });
}

void DetailsFrm::Detail_InitArr()
{
    NoProfile = false;
    ZoomStart = 0;
    // The alarm state restarts because FillSamples feeds it the new dive's samples from the first
    // one.
    Alarms = {};
    profile::ProfileRows rows;
    QString readFailure;   // the diver's words for a read that failed ("The data file is damaged.")
    // A read error leaves rows empty, so it ends in the no-profile branch, but with the cause as
    // the message.
    try {
        rows = profile::LoadProfileSamples(LogDB(), gv.CurrentDiveID);
    } catch (const db::DbError& e) {
        qCWarning(lcProfile) << "could not read the samples of dive" << gv.CurrentDiveID << e.Message();
        readFailure = db::KnownCause(e);
    }
    // Fewer than two kept samples cannot form a line.
    if (rows.kept.size() < 2) {
        NoProfile = true;
    } else {
        // Settings come first because they may replace the units used by DepthToDisplay in
        // FillSamples and by the axes, and they set MaxDepthAlarm, which the alarm state uses.
        ApplyRecordedSettings();
        // The PO2 column shows only when the dive's FO2 is 21 or more.
        DetailGrid->SetColumnVisible(QStringLiteral("PO2"), gv.CurrentDive.FO2.ToDouble() >= 21);
        // For DATATYPE 2 dives, the sample depths are clipped against the dive's maximum depth
        // before filling.
        if (gv.CurrentDive.DATATYPE == 2)
            ClipToMaxDepth(rows);
        FillSamples(std::move(rows));
        Detail_InitGraph();
        Detail_DrawGraph();
    }
    if (NoProfile) {
        ForgetSamples();
        if (readFailure.isEmpty())
            Message("There is no dive profile details to display for this dive.", MsgIcon::Exclamation);
        else
            MsgBox(readFailure, MsgButtons::OK, MsgIcon::Critical, kTitle);
        HideAll();
    } else {
        CursorIndex = 1;
    }
}

// The dive computer's recorded units and clock become the user's; the units row is
// written only when a flag changes. The alarm depth is the dive's own, or 0.
void DetailsFrm::ApplyRecordedSettings()
{
    // These defaults stand when the table or the dive's row is missing.
    MaxDepthAlarm = 0;
    DiveScale = AscentScale::Velk;
    db::Database& db = LogDB();
    if (!db.TableExists(QStringLiteral("DIVE_DC_SETTINGS")))
        return;
    // The recordset is stored in gv rather than in a local, so the global holds the last dive's
    // settings row.
    gv.rsDiveDCSettings =
        db.OpenRecordset(QStringLiteral("Select * from DIVE_DC_SETTINGS where DIVEID = ? ;"), {gv.CurrentDiveID});
    db::Recordset& rs = *gv.rsDiveDCSettings;
    if (rs.EOF())
        return;
    const quint8 system = InvertBit(rs.Field("UNITS"));
    const quint8 time = InvertBit(rs.Field("HOUR"));
    // Each per-quantity unit flag is also compared with the recorded system value, so
    // UpdateUnitFlags runs when any of them differs, even if gv.UnitSystem already matches.
    const bool changes = gv.UnitSystem != system || gv.UnitTime != time || gv.UnitDepth != system
                         || gv.UnitPressure != system || gv.UnitWeight != system || gv.UnitTemp != system
                         || gv.UnitDate != system || gv.UnitCylinder != system;
    gv.UnitSystem = system;
    gv.UnitTime = time;
    if (changes)
        UpdateUnitFlags();
    DiveScale = AscentScaleOf(rs.Field("AltTime"));
    // A null MaxDepth leaves the alarm depth at 0.
    if (!rs.Field("MaxDepth").IsNull())
        MaxDepthAlarm = DepthToDisplay(rs.Field("MaxDepth"));
}

void DetailsFrm::ClipToMaxDepth(profile::ProfileRows& rows)
{
    // A failed clip is only logged; the profile is still shown from whatever rows holds.
    try {
        profile::ClipSampleDepths(LogDB(), rows, gv.CurrentDive.MDEPTH.ToDouble());
    } catch (const db::DbError& e) {
        qCWarning(lcProfile) << "could not clip the samples of dive" << gv.CurrentDiveID << e.Message();
    }
}

// The grid's rows are made as they are shown, from the samples the form keeps.
void DetailsFrm::FillSamples(profile::ProfileRows&& rows)
{
    samples_ = std::move(rows.kept);
    const size_t n = samples_.size();
    // The three arrays get two spare zero entries past the last sample; only the first n are
    // filled.
    SampleDepth.assign(n + 2, 0);
    SampleTime.assign(n + 2, 0);
    SampleVari.assign(n + 2, 0);
    alarmStatus_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const profile::ProfileSample& s = samples_[i];
        SampleDepth[i] = DepthToDisplay(s.depth);
        SampleTime[i] = s.time;
        SampleVari[i] = s.vari;
        // Samples are fed in order, because the alarm latch and start times carry over from one
        // call to the next. AlarmStatus after sample i is what row i shows.
        Alarms.Next(s.alarm, s.time, SampleDepth[i], MaxDepthAlarm);
        alarmStatus_[i] = Alarms.AlarmStatus;
    }
    SampleCount = static_cast<qint32>(n);
    // The units are taken once here and kept by the row callback, so rows built later use the
    // units in force at fill time.
    const profile::SampleUnits units = profile::CurrentSampleUnits();
    // Rows are built on demand by the callback, which reads samples_ and alarmStatus_. This is why
    // ForgetSamples empties the grid before freeing them.
    DetailGrid->ShowRows(SampleCount, [this, units](int row) {
        const auto i = static_cast<size_t>(row);
        return profile::SampleGridCells(row, samples_[i], alarmStatus_[i], DiveScale, units);
    });
}

void DetailsFrm::ForgetSamples()
{
    // The grid goes first, as its row callback reads the vectors freed below.
    DetailGrid->RemoveAll();
    SampleCount = 0;
    // A new empty vector each: assigning {} would empty them but keep their memory.
    samples_ = std::vector<profile::ProfileSample>();
    alarmStatus_ = std::vector<quint8>();
    SampleDepth = std::vector<float>();
    SampleTime = std::vector<qint32>();
    SampleVari = std::vector<quint8>();
}

void DetailsFrm::Detail_ClearLabels()
{
    XG->Clear();
    YG->Clear();
    // Zero ticks make Detail_DrawGraph draw nothing until Detail_InitGraph runs.
    TimeTicks = 0;
    DepthTicks = 0;
    ShowDepthUnit();
}

void DetailsFrm::ShowDepthUnit()
{
    Label2->setText(gv.UnitDepth != 1 ? QStringLiteral("M") : QStringLiteral("FT"));
}

void DetailsFrm::Detail_InitGraph()
{
    Label3->setText(QStringLiteral("Dive Sampling Rate: ") + SampleRateText(gv.CurrentDive.SNAPSHOT));
    ShowDepthUnit();   // the dive's recorded units may have just replaced the user's
    // The cap shapes the axis only: the dive keeps its stored depth.
    const double depth = std::min(gv.CurrentDive.MDEPTH.ToDouble(), DepthAxisCapFeet);
    AxisDepth = DepthToDisplay(depth);

    // TimeAxis picks the step, in minutes per tick, and the tick count from the bottom time.
    // Length() is in minutes, so AxisSeconds is the whole axis in seconds.
    const profile::AxisScale time = profile::TimeAxis(gv.CurrentDive.BTIME);
    timeStep_ = time.step;
    TimeTicks = time.ticks;
    AxisSeconds = time.Length() * 60;
    SetTimeLabels();

    const profile::AxisScale depthAxis = profile::DepthAxis(AxisDepth);
    DepthTicks = depthAxis.ticks;
    // AxisDepth becomes the depth axis's full length, which the vertical scale uses, in place of
    // the dive's depth.
    AxisDepth = depthAxis.Length();
    QStringList depthLabels;
    // With a step of 20, the labels read 20, 40, 60 and so on.
    for (int i = 1; i <= DepthTicks; ++i)
        depthLabels << QString::number(depthAxis.step * i);
    YG->SetLabels(depthLabels);
}

// The labels of the time shown: whole steps, or half steps over the zoomed window.
void DetailsFrm::SetTimeLabels()
{
    QStringList labels;
    // Zoomed, the window is half the axis but keeps TimeTicks ticks, so each tick spans half a
    // step. With 5-minute steps and a window starting at 600 s, the origin reads 10 and the labels
    // read 12.5, 15, 17.5 and so on.
    const double stepSeconds = ZoomedIn ? timeStep_ * 30.0 : timeStep_ * 60.0;
    for (int i = 1; i <= TimeTicks; ++i)
        labels << PlainNumber((WindowStart() + stepSeconds * i) / 60);
    XG->SetOrigin(PlainNumber(WindowStart() / 60.0));
    XG->SetLabels(labels);
}

void DetailsFrm::Detail_DrawGraph()
{
    Graph->Cls();
    // This guard is what keeps a cleared form blank.
    if (TimeTicks <= 0 || DepthTicks <= 0)
        return;
    Graph->SetDrawWidth(1);
    Graph->SetDrawStyle(PictureBox::DrawStyle::Dotted);
    Graph->SetForeColor(palette().color(QPalette::Mid));
    // Vertical grid lines are drawn in tick units across and horizontal ones in tick units down,
    // so each lands on a tick whatever the axis lengths; zooming does not move them.
    Graph->SetScale(0, 0, TimeTicks, AxisDepth);
    for (int i = 1; i <= TimeTicks; ++i)
        Graph->Line(i, 0, i, AxisDepth);
    Graph->SetScale(0, 0, AxisSeconds, DepthTicks);
    for (int i = 1; i <= DepthTicks; ++i)
        Graph->Line(0, i, AxisSeconds, i);

    // The profile itself uses seconds across, from the window's start, and display depth down.
    Graph->SetScale(WindowStart(), 0, WindowSeconds(), AxisDepth);
    Graph->SetDrawWidth(2);
    Graph->SetDrawStyle(PictureBox::DrawStyle::Solid);
    // Segments whose ascent is over limits.A + limits.B are drawn red and the others blue.
    // ScreenSegments is given the window and the graph's pixel width.
    const AscentLimits limits = AscentLimitsOfModel(gv.CurrentDive.MODELID);
    const profile::ScreenWindow window{double(WindowStart()), double(WindowSeconds()), Graph->width()};
    for (const profile::ProfileSegment& s :
         profile::ScreenSegments(SampleTime, SampleDepth, SampleVari, SampleCount, limits.A + limits.B, window))
        Graph->Line(s.t0, s.d0, s.t1, s.d1, s.fastAscent ? QColor(255, 0, 0) : QColor(0, 0, 255));
    Graph->SetDrawWidth(1);
    // The picture is saved without a cross-hair; Detail_ReDrawGraph restores it to erase an old
    // cross-hair before a new one is drawn.
    tmpPic = Graph->Picture();
}

void DetailsFrm::Detail_ReDrawGraph()
{
    Graph->SetPicture(tmpPic);
}

void DetailsFrm::SetCursorScale()
{
    // Matches the profile's seconds and depth scale, so the cross-hair lands on the sample's
    // point.
    Graph->SetScale(WindowStart(), 0, WindowSeconds(), AxisDepth);
}

void DetailsFrm::DrawCrossHair(double x, double y)
{
    SetCursorScale();
    Graph->SetForeColor(Qt::black);
    // A full-width line at depth y and a full-height line at time x; both values are remembered
    // for the redraw after a resize.
    Graph->Line(WindowStart(), y, WindowStart() + WindowSeconds(), y);
    Graph->Line(x, 0, x, AxisDepth);
    crossX_ = x;
    crossY_ = y;
}

void DetailsFrm::Detail_PointGrid(double x)
{
    if (!HasProfile())
        return;
    // Maps a time to a point on the profile. When drawn is false there is nothing to show, and an
    // index below 0 keeps the current CursorIndex.
    const profile::CursorPoint point = profile::PointAtTime(SampleTime, SampleDepth, SampleCount, x);
    if (!point.drawn)
        return;
    if (point.index >= 0)
        CursorIndex = point.index;
    // Scrolling comes before the cross-hair because a scroll redraws the graph and would erase it.
    ScrollTo(point.x);
    DrawCrossHair(point.x, point.y);
    Detail_Display(static_cast<int>(point.x), static_cast<float>(point.y));
}

void DetailsFrm::KeyDown_Detail_PointGrid(int i)
{
    if (!HasProfile() || i < 0 || i >= SampleCount)
        return;
    // The point is sample i itself, with no lookup by time.
    const double t = SampleTime[static_cast<size_t>(i)];
    const double d = SampleDepth[static_cast<size_t>(i)];
    ScrollTo(t);
    DrawCrossHair(t, d);
    Detail_Display(static_cast<int>(t), static_cast<float>(d));
}

void DetailsFrm::Detail_Display(int /*newX*/, float /*newY*/)
{
    // Row r of the grid shows sample r, so the cursor's row is found directly.
    if (CursorIndex >= 0 && CursorIndex < SampleCount) {
        DetailGrid->SetRow(CursorIndex);
        // The graph has the keys and shows the cursor by drawing alone: a reader hears
        // the sample it marks, as the grid shows it (the depth with its unit).
        Announce(*this, DetailGrid->Cell(QStringLiteral("Time")) + QStringLiteral(", ")
                            + DetailGrid->Cell(QStringLiteral("Depth")));
    }
    // The Status text comes from the selected row's alarm description, with " Alarm ON" added. A
    // description that is blank after trimming clears the field.
    const QString alarms = DetailGrid->Cell(QStringLiteral("Alarm Description"));
    const bool any = !alarms.trimmed().isEmpty();
    GraphControl->Items(QStringLiteral("Status")).SetText(any ? alarms + QStringLiteral(" Alarm ON") : QString());
}

void DetailsFrm::ResamplingTime()
{
    profile::ResamplingTime(SampleTime, SampleCount);
}

void DetailsFrm::HideAll()
{
    // Only the grid and its frame hide; the graph area stays.
    DetailGrid->hide();
    Frame2->hide();
}

void DetailsFrm::ShowAll()
{
    DetailGrid->show();
    Frame2->show();
}

void DetailsFrm::PlaceZoomWindow(double time)
{
    const qint32 width = WindowSeconds();
    const double step = timeStep_ * 30.0;   // the zoomed window moves by half steps
    // Centres the window on the time, snapped down to a half step and clamped into the axis. With
    // AxisSeconds 3600, a width of 1800, 5-minute steps (150 s) and a time of 2000: (2000 − 900) /
    // 150 = 7.33, floored to 7, gives 1050. A time of 3500 gives 2550, which is clamped to 1800.
    const double start = std::floor((time - width / 2.0) / step) * step;
    ZoomStart = static_cast<qint32>(std::clamp(start, 0.0, double(std::max(0, AxisSeconds - width))));
}

// A cursor outside the zoomed window moves the window to it.
void DetailsFrm::ScrollTo(double time)
{
    // Unzoomed, the whole axis shows and nothing scrolls; zoomed, a time already inside the window
    // leaves it still.
    if (!ZoomedIn || (time >= ZoomStart && time <= ZoomStart + WindowSeconds()))
        return;
    PlaceZoomWindow(time);
    // The labels are set before the redraw; both take WindowStart from the new ZoomStart.
    SetTimeLabels();
    Detail_DrawGraph();
}

void DetailsFrm::GraphControl_ItemClick(const QString& key)
{
    if (!HasProfile())
        return;
    // Repeating the current state does nothing. Zooming in centres the window on the cursor's
    // sample; zooming out needs no placement, as WindowStart is 0 when unzoomed.
    const auto zoom = [this](bool in) {
        if (ZoomedIn == in)
            return;
        ZoomedIn = in;
        if (in)
            PlaceZoomWindow(SampleTime[static_cast<size_t>(CursorIndex)]);
        SetTimeLabels();
        Detail_DrawGraph();
    };
    if (key == "FirstData") {
        // The buttons keep the cursor between 1 and SampleCount − 1, as the graph's keys do; each
        // move restores the saved picture to erase the cross-hair.
        CursorIndex = 1;
        DetailGrid->MoveFirst();
        Detail_ReDrawGraph();
    } else if (key == "PreviousData") {
        if (CursorIndex > 1)
            --CursorIndex;
        Detail_ReDrawGraph();
    } else if (key == "NextData") {
        if (CursorIndex < SampleCount - 1)
            ++CursorIndex;
        Detail_ReDrawGraph();
    } else if (key == "LastData") {
        CursorIndex = SampleCount - 1;
        DetailGrid->MoveLast();
        Detail_ReDrawGraph();
    } else if (key == "ZoomIn") {
        zoom(true);
    } else if (key == "ZoomOut") {
        zoom(false);
    }
    // Every button, zoom included, ends by pointing at CursorIndex, which redraws the cross-hair
    // and scrolls a zoomed window when needed.
    KeyDown_Detail_PointGrid(CursorIndex);
}

bool DetailsFrm::Graph_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    // Other keys return false and are left to the graph; Left and Right count as handled even at
    // an end or without a profile.
    if (keyCode != KeyLeft && keyCode != KeyRight)
        return false;
    if (!HasProfile())
        return true;
    if (keyCode == KeyLeft && CursorIndex > 1)
        --CursorIndex;
    else if (keyCode == KeyRight && CursorIndex < SampleCount - 1)
        ++CursorIndex;
    else
        return true;
    Detail_ReDrawGraph();
    KeyDown_Detail_PointGrid(CursorIndex);
    return true;
}

// The window's own arrows stop one sample before the last.
void DetailsFrm::Form_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (!HasProfile())
        return;
    // With 10 samples (indexes 0 to 9), Right stops at 8 here and at 9 on the graph.
    if (keyCode == KeyLeft && CursorIndex > 1)
        --CursorIndex;
    else if (keyCode == KeyRight && CursorIndex < SampleCount - 2)
        ++CursorIndex;
    else
        return;
    Detail_ReDrawGraph();
    KeyDown_Detail_PointGrid(CursorIndex);
}

void DetailsFrm::GraphControl_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    // Toolbar arrows act as the form's own arrows, with the same end stop.
    Form_KeyDown(keyCode, shift);
}

void DetailsFrm::Graph_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double x, double)
{
    // Only the time coordinate x, in the graph's scale, chooses the point; y is ignored.
    if (!HasProfile())
        return;
    Detail_ReDrawGraph();
    Detail_PointGrid(x);
}

void DetailsFrm::Form_Resize()
{
    // The layout stretches the graph with the window; the graph redraws on its resize.
}

int DetailsFrm::KeyCodeOf(int qtKey)
{
    switch (qtKey) {
    // Only Left and Right map to a code; every other key gives 0, which each handler ignores.
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Right: return KeyRight;
    default: return 0;
    }
}

void DetailsFrm::keyPressEvent(QKeyEvent* event)
{
    // The form moves the cursor, then the base class still gets the event.
    Form_KeyDown(KeyCodeOf(event->key()), event->modifiers());
    ChildForm::keyPressEvent(event);
}

void DetailsFrm::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    Form_Resize();
}

bool DetailsFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Only arrow keys are taken from the toolbar; returning true keeps the event from reaching the
    // toolbar, while other keys pass on to the base filter.
    if (watched == GraphControl && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = KeyCodeOf(key->key());
        if (code != 0) {
            GraphControl_KeyDown(code, key->modifiers());
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

} // namespace kvl
