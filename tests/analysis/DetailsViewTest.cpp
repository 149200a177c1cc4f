// The profile view: loading, its messages, the settings it takes over, the axes, the
// drawing and the cursor.
#include "tests/analysis/DetailsFrmTest.h"

#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogStore.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/ReaderListening.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

#include <functional>

namespace kvl::test {
namespace {

// The message every no-profile case expects, whether the rows are too few or the sample table is
// missing.
const QString kNoProfile = "There is no dive profile details to display for this dive.";

// Colours are classed by channel thresholds rather than exact values, so the checks do not depend
// on the exact shade drawn.
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsBlack(QRgb c) { return qRed(c) < 50 && qGreen(c) < 50 && qBlue(c) < 50; }
// Equal channels strictly between 60 and 250: the grid lines, but neither the white background nor
// the black cross-hair.
bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 60 && qRed(c) < 250; }

// True when a pixel within radius of (x, y) passes the test.
bool Near(const QImage& image, int x, int y, int radius, const std::function<bool(QRgb)>& test)
{
    // Scans the (2·radius+1)² square. Pixels off the image are skipped through valid, so points on
    // an edge such as (0, 0) can be tested.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy)
            if (image.valid(x + dx, y + dy) && test(image.pixel(x + dx, y + dy)))
                return true;
    return false;
}

QStringList Column(const DataGrid& grid, const QString& key)
{
    QStringList cells;
    for (int r = 0; r < grid.Rows(); ++r)
        cells << grid.Cell(r, key);
    return cells;
}

// Times 10, 20, 15, 30: the 15 goes back in time and is not kept, leaving three samples at 10, 20
// and 30 s. The cursor and the grid both start on index 1, not 0.
TEST_F(DetailsFrmTest, LoadsKeptSamplesIntoArraysAndGrid)
{
    const qint64 id = AddDive(DownloadedDive());
    AddTimes(id, {10, 20, 15, 30});
    Open(id);
    EXPECT_EQ(Form().SampleCount, 3);
    EXPECT_EQ(Column(*Form().DetailGrid, "Ind"), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(*Form().DetailGrid, "Time"), (QStringList{"00:00:10", "00:00:20", "00:00:30"}));
    EXPECT_EQ(Form().CursorIndex, 1);
    EXPECT_EQ(Form().DetailGrid->Row(), 1);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Details);
    EXPECT_EQ(Form().DetailGrid->Caption(), "Dive Data Details");
}

TEST_F(DetailsFrmTest, GridColumnsAndThePO2ColumnByOxygen)
{
    // FO2 0 marks air and 32 nitrox. The two differ only in whether the PO2 column shows.
    const qint64 air = AddTenSampleDive({{"FO2", 0}});
    const qint64 nitrox = AddTenSampleDive({{"FO2", 32}, {"LIFETIMEDIVENO", 2}});
    Open(air);
    const DataGrid& grid = *Form().DetailGrid;
    // All 17 columns exist, and only six of them show for an air dive.
    EXPECT_EQ(grid.Columns(), 17);
    QStringList shown;
    for (int c = 0; c < grid.Columns(); ++c)
        if (!grid.View().isColumnHidden(c))
            shown << grid.View().model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{"Elapsed Dive Time (hr:min:sec)", "Depth", "ARI (Ascent Rate Indicator)", "Temp.",
                                  "Alarms Events", "Alarms Details"}));
    // A screen reader is told of the shown columns only, each by its caption.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid.View());
    ASSERT_NE(table->tableInterface(), nullptr);
    QStringList told, described;
    for (int c = 0; c < table->tableInterface()->columnCount(); ++c) {
        told << table->child(1 + c)->text(QAccessible::Name);   // the header row, after the corner
        described << table->tableInterface()->columnDescription(c);
    }
    EXPECT_EQ(told, shown);
    EXPECT_EQ(described, shown);
    Open(nitrox);
    EXPECT_TRUE(grid.ColumnVisible("PO2"));
    EXPECT_EQ(grid.ColumnIndex("PSI"), 16);
    EXPECT_FALSE(grid.ColumnVisible("ATR (Air Time Remaining) (hr:min)"));
}

// Each shown caption, measured in bold and word-wrapped to its section width less both header
// margins, must fit that width in at most two lines.
TEST_F(DetailsFrmTest, GridCaptionsFitTheirColumnsOnTwoLines)
{
    Open(AddTenSampleDive({{"FO2", 32}}));
    const QHeaderView& header = *Form().DetailGrid->View().horizontalHeader();
    QFont bold = header.font();   // as the captions over the selected row are painted
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int c = 0; c < Form().DetailGrid->Columns(); ++c) {
        if (header.isSectionHidden(c))
            continue;
        const QString caption = header.model()->headerData(c, Qt::Horizontal).toString();
        const QRect text = metrics.boundingRect(QRect(0, 0, header.sectionSize(c) - 2 * margin, 1000),
                                                Qt::TextWordWrap, caption);
        EXPECT_LE(text.width(), header.sectionSize(c) - 2 * margin) << caption.toStdString();
        EXPECT_LE(text.height(), 2 * metrics.lineSpacing()) << caption.toStdString();
    }
}

TEST_F(DetailsFrmTest, RecordedUnitsBecomeTheUsersAndAreStored)
{
    const qint64 id = AddTenSampleDive();
    // UNITS = 1 in the dive's recorded settings takes over the user's settings: gv.UnitSystem
    // becomes 0, depths show in metres, and the stored TIME becomes -1.
    gv.DB->Execute("UPDATE DIVE_DC_SETTINGS SET UNITS = 1, HOUR = 0, ALTTIME = 1 WHERE DIVEID = ?", {id});
    Open(id);
    EXPECT_EQ(gv.UnitSystem, 0);
    EXPECT_EQ(gv.UnitDepth, 0);
    EXPECT_EQ(gv.UnitTemp, 0);
    EXPECT_EQ(gv.UnitTime, 1);
    EXPECT_EQ(Form().DiveScale, AscentScale::Standard);
    EXPECT_EQ(gv.DB->Scalar("SELECT DEPTH FROM UNITS_OF_MEASUREMENT").ToLong(), 0);
    EXPECT_EQ(gv.DB->Scalar("SELECT TIME FROM UNITS_OF_MEASUREMENT").ToLong(), -1);
    EXPECT_EQ(Form().Label2->text(), "M");
    // The first sample's 20 ft: 20 × 0.3048 = 6.096, shown as 6.1 M. The 200-ft alarm depth
    // likewise becomes 60.96.
    EXPECT_EQ(Form().DetailGrid->Cell(0, "Depth"), "6.1 M");
    EXPECT_FLOAT_EQ(Form().MaxDepthAlarm, 200 * 0.3048f);
}

TEST_F(DetailsFrmTest, WithoutSettingsRowTheUnitsStayAndTheAlarmDepthIsZero)
{
    const qint64 first = AddTenSampleDive();
    const qint64 second = AddTenSampleDive({{"LIFETIMEDIVENO", 2}});
    // The second dive loses its settings row, so opening it must keep the user's units as they
    // stand.
    gv.DB->Execute("DELETE FROM DIVE_DC_SETTINGS WHERE DIVEID = ?", {second});
    Open(first);
    EXPECT_FLOAT_EQ(Form().MaxDepthAlarm, 200);
    SetImperial(false);
    Open(second);
    EXPECT_EQ(gv.UnitDepth, 0);
    // The first dive set the alarm to 200, so a zero here shows the value is reset rather than
    // carried over.
    EXPECT_EQ(Form().MaxDepthAlarm, 0) << "never the earlier dive's";
    EXPECT_EQ(Form().SampleCount, 10);
}

TEST_F(DetailsFrmTest, ALogWithoutSettingsTableLoadsTheProfile)
{
    const qint64 id = AddTenSampleDive();
    // Without the settings table the profile still loads all ten samples.
    gv.DB->Execute("DROP TABLE DIVE_DC_SETTINGS");
    Open(id);
    EXPECT_EQ(Form().SampleCount, 10);
}

TEST_F(DetailsFrmTest, DepthClipOnlyForDataType2)
{
    // With DATATYPE 2 and MDEPTH 40, the 45-ft sample is clipped to 40 both in DIVEDETAILS and in
    // the grid. The DATATYPE 1 dive keeps its 45 in the table.
    const qint64 type2 = AddDive(DownloadedDive({{"DATATYPE", 2}, {"MDEPTH", 40}}));
    AddSamples(type2, {{10, 20.0}, {20, 45.0}, {30, 40.0}});
    const qint64 type1 = AddDive(DownloadedDive({{"MDEPTH", 40}, {"LIFETIMEDIVENO", 2}}));
    AddSamples(type1, {{10, 20.0}, {20, 45.0}, {30, 40.0}});
    Open(type2);
    const auto maxDepth = [](qint64 id) {
        return gv.DB->Scalar("SELECT MAX(DEPTH) FROM DIVEDETAILS WHERE DIVEID = ?", {id}).ToLong();
    };
    EXPECT_EQ(maxDepth(type2), 40);
    EXPECT_EQ(Form().DetailGrid->Cell(1, "Depth"), "40 FT");
    Open(type1);
    EXPECT_EQ(maxDepth(type1), 45);
}

TEST_F(DetailsFrmTest, AManualDiveIsRefusedAndTheWindowDisabled)
{
    // DATATYPE 0 and MODELID 0 make a manual entry dive. It is refused with a message, the form is
    // disabled, the grid hidden and no samples are loaded.
    const qint64 manual = AddDive(DownloadedDive({{"DATATYPE", 0}, {"MODELID", 0}}));
    AddTimes(manual, {10, 20, 30});
    dialogs.ExpectMsg("There is no dive details available for Manual Entry Dive.");
    Open(manual);
    EXPECT_EQ(dialogs.Prompts().back().title, "Dive Details");
    EXPECT_FALSE(Form().isEnabled());
    EXPECT_TRUE(Form().DetailGrid->isHidden());
    EXPECT_EQ(Form().SampleCount, 0);
}

TEST_F(DetailsFrmTest, ADiveWithoutDepthClosesTheView)
{
    const qint64 good = AddTenSampleDive();
    // A Null MDEPTH is taken as depth <= 0.
    const qint64 flat = AddTenSampleDive({{"MDEPTH", db::Value()}, {"LIFETIMEDIVENO", 2}});
    Open(good);
    DetailsFrm* view = form.release();   // the view takes itself away
    dialogs.ExpectMsg("Dive Details is not available for dive with depth<=0.");
    MakeCurrent(flat);
    // Called directly on the released view, as happens when the current dive changes while the
    // view is open.
    view->Detail_Initinfo();
    EXPECT_EQ(gv.ActiveFormID, FormCode::Details) << "closed only after the call returned";
    // Posted events first, then pending events, then the deferred deletes explicitly, because
    // sendPostedEvents with type 0 does not run DeferredDelete events.
    QApplication::sendPostedEvents(nullptr, 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gv.ActiveFormID, FormCode::None);
    EXPECT_FALSE(DetailsFrm::Exists());
}

// Dives that have no profile: the message, nothing to draw, and every cursor road dead.
struct NoProfileCase {
    const char* name;
    std::vector<SampleRow> rows;
};

class NoProfileTest : public DetailsFrmTest, public ::testing::WithParamInterface<NoProfileCase> {};

TEST_P(NoProfileTest, ShowsTheMessageAndIgnoresTheCursor)
{
    // An earlier dive is drawn first, so a white picture proves the view cleared it rather than
    // just drawing nothing new.
    const qint64 earlier = AddTenSampleDive();
    const qint64 id = AddDive(DownloadedDive({{"LIFETIMEDIVENO", 2}}));
    AddSamples(id, GetParam().rows);
    Open(earlier);
    dialogs.ExpectMsg(kNoProfile);
    Open(id);
    EXPECT_TRUE(Form().NoProfile);
    EXPECT_EQ(Form().SampleCount, 0);
    EXPECT_TRUE(Form().DetailGrid->isHidden());
    // Every toolbar item, key and click must leave the empty view as it is.
    for (const char* key : {"FirstData", "PreviousData", "NextData", "LastData", "ZoomIn", "ZoomOut"})
        Form().GraphControl_ItemClick(key);
    Form().Graph_KeyDown(DetailsFrm::KeyRight, {});
    Form().Form_KeyDown(DetailsFrm::KeyLeft, {});
    Form().Graph_MouseDown(Qt::LeftButton, {}, 100, 10);
    const QImage picture = Picture();
    // Every seventh pixel in both directions must be plain white.
    for (int x = 0; x < picture.width(); x += 7)
        for (int y = 0; y < picture.height(); y += 7)
            ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << "nothing of the earlier dive is drawn";
}

// Each case leaves at most two samples that the view keeps: none, two, a third with a null time,
// times going backward so only the first counts, or a third row of another record type. Two
// samples already count as no profile.
INSTANTIATE_TEST_SUITE_P(
    Dives, NoProfileTest,
    ::testing::Values(NoProfileCase{"NoRows", {}}, NoProfileCase{"TwoRows", {{10, 20.0}, {20, 30.0}}},
                      NoProfileCase{"ThreeRowsOneNull", {{10, 20.0}, {20, 30.0}, {std::nullopt, 40.0}}},
                      NoProfileCase{"ThreeRowsOneKept", {{30, 20.0}, {20, 30.0}, {10, 40.0}}},
                      NoProfileCase{"OtherRecords", {{10, 20.0}, {20, 30.0}, {30, 40.0, 0, 0, 72, 0, 0x40}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DetailsFrmTest, ALogWithoutSampleTableShowsNoProfile)
{
    const qint64 id = AddTenSampleDive();
    // A missing sample table is treated as a dive without a profile, not as an error.
    gv.DB->Execute("DROP TABLE DIVEDETAILS");
    dialogs.ExpectMsg(kNoProfile);
    Open(id);
    EXPECT_EQ(Form().SampleCount, 0);
}

// The samples' pages are not checked when a log opens (they are its bulk): the view that
// reads a damaged one says the log is damaged rather than that the dive has no profile.
TEST_F(DetailsFrmTest, ADamagedSamplesPageSaysTheLogIsDamaged)
{
    const qint64 id = AddTenSampleDive();
    const QString path = gv.DB->Path();
    // The log is closed before its pages are damaged, then reopened at the same path, so the
    // damage is first met when the view reads the samples.
    CloseLogDatabase();
    DamageRootPage(path, "DIVEDETAILS", PageDamage::Zeros);
    gv.DB = db::Database::Open(path);
    dialogs.ExpectMsg("The data file is damaged.");
    Open(id);
    EXPECT_EQ(Form().SampleCount, 0);
    // The damaged-log message is Critical, unlike the no-profile notice.
    EXPECT_EQ(dialogs.Prompts().back().icon, MsgIcon::Critical);
}

TEST_F(DetailsFrmTest, OddRowsNeverStopTheLoad)
{
    const qint64 id = AddDive(DownloadedDive({{"BTIME", db::Value()}}));
    // Rows with times 0, null, 2, 2, 1, 4: the null time and the backward 1 are dropped, both
    // equal 2s stay, and so four samples remain. The 450 ft and 401 ft depths show as "---", while
    // the negative -5 shows as it is.
    AddSamples(id, {{0, -5.0}, {std::nullopt, std::nullopt}, {2, 450.0, 0, 0, std::nullopt, std::nullopt},
                    {2, 401.0}, {1, 30.0}, {4, 10.0}});
    Open(id);
    EXPECT_EQ(Form().SampleCount, 4);
    EXPECT_EQ(Form().AxisSeconds, 60) << "a Null BTIME gives the one-minute axis";
    EXPECT_EQ(Column(*Form().DetailGrid, "Depth"), (QStringList{"-5 FT", "--- FT", "--- FT", "10 FT"}));
}

struct AxisCase {
    const char* name;
    bool imperial;
    double mdepth;
    double axisDepth;
    int depthTicks;
    QStringList depthLabels;
};

class DepthAxisViewTest : public DetailsFrmTest, public ::testing::WithParamInterface<AxisCase> {};

// UNITS 0 records feet and 1 metres. MDEPTH is always stored in feet.
TEST_P(DepthAxisViewTest, ScalesAndLabels)
{
    const AxisCase& c = GetParam();
    const qint64 id = AddTenSampleDive({{"MDEPTH", c.mdepth}});
    gv.DB->Execute("UPDATE DIVE_DC_SETTINGS SET UNITS = ? WHERE DIVEID = ?", {c.imperial ? 0 : 1, id});
    Open(id);
    EXPECT_EQ(Form().AxisDepth, c.axisDepth);
    EXPECT_EQ(Form().DepthTicks, c.depthTicks);
    EXPECT_EQ(Form().YG->Labels(), c.depthLabels);
    EXPECT_EQ(gv.CurrentDive.MDEPTH.ToDouble(), c.mdepth) << "the dive keeps its stored depth";
}

// Axis scales: 100 ft uses ten 10-ft ticks. 450 ft is capped at 400 with 50-ft ticks. 400 ft in
// metric is 121.92 m, so the axis rounds up to 140 m in seven 20-m ticks.
INSTANTIATE_TEST_SUITE_P(
    Depths, DepthAxisViewTest,
    ::testing::Values(AxisCase{"Feet100", true, 100, 100, 10, {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
                      AxisCase{"Feet450CappedAt400", true, 450, 400, 8,
                               {"50", "100", "150", "200", "250", "300", "350", "400"}},
                      AxisCase{"Metric400Feet", false, 400, 140, 7, {"20", "40", "60", "80", "100", "120", "140"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DetailsFrmTest, TimeAxisLabelsAndSamplingRate)
{
    // BTIME is in minutes: 47 rounds up to a 50-minute axis of 3000 s, labelled every 5 minutes.
    const qint64 id = AddTenSampleDive({{"BTIME", 47}});
    Open(id);
    EXPECT_EQ(Form().AxisSeconds, 3000);
    EXPECT_EQ(Form().TimeTicks, 10);
    EXPECT_EQ(Form().XG->Labels(), (QStringList{"5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
    EXPECT_EQ(Form().Label3->text(), "Dive Sampling Rate: 2 Secs");
    EXPECT_EQ(Form().Label2->text(), "FT");
}

// The labels of the strip that show, and whether any two of them overlap.
std::vector<QRect> ShownLabels(const AxisStrip& strip)
{
    std::vector<QRect> shown;
    for (const QLabel* label : strip.findChildren<QLabel*>())
        if (label->isVisibleTo(&strip))
            shown.push_back(label->geometry());
    return shown;
}

bool AnyOverlap(const std::vector<QRect>& labels)
{
    // Compares every pair once. Touching edges count as overlap only where QRect::intersects says
    // so.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i].intersects(labels[j]))
                return true;
    return false;
}

// A dive of 200,000 samples every 2 s lasts 111 hours: its axis has a tick every 20
// hours, and the labels stand apart.
TEST_F(DetailsFrmTest, ALongDivesTimeLabelsStandApart)
{
    // 6667 minutes is about 111 hours, labelled in minutes at 1200-minute (20-hour) steps up to
    // 7200.
    const qint64 id = AddTenSampleDive({{"BTIME", 6667}});
    Open(id);
    EXPECT_EQ(Form().TimeTicks, 6);
    EXPECT_EQ(Form().XG->Labels(), (QStringList{"1200", "2400", "3600", "4800", "6000", "7200"}));
    const std::vector<QRect> shown = ShownLabels(*Form().XG);
    // Seven: the origin label plus the six tick labels.
    EXPECT_EQ(shown.size(), 7u) << "the origin and every label";
    EXPECT_FALSE(AnyOverlap(shown));
}

// Ticks closer than their labels are long: every second (third ...) label shows, from
// the origin on, and none overlaps; a wider strip shows them all again.
TEST_F(DetailsFrmTest, AxisLabelsTooCloseForTheirLengthAreThinned)
{
    struct Case {
        Qt::Orientation orientation;
        QSize size;
    } cases[] = {{Qt::Horizontal, {240, 20}}, {Qt::Vertical, {40, 120}}};
    for (const Case& c : cases) {
        AxisStrip strip(c.orientation);
        strip.setFixedSize(c.size);
        QStringList labels;
        // Twenty labels from 1000 to 20000 in a 240 by 20 (or 40 by 120) strip, too close to all
        // show. With a 2000-px (or 1000-px) strip, the origin and all 20 show.
        for (int i = 1; i <= 20; ++i)
            labels << QString::number(i * 1000);
        strip.SetLabels(labels);
        strip.show();
        QApplication::processEvents();
        const std::vector<QRect> shown = ShownLabels(strip);
        EXPECT_FALSE(AnyOverlap(shown)) << c.orientation;
        EXPECT_GE(shown.size(), 3u) << c.orientation;
        EXPECT_LT(shown.size(), 21u) << c.orientation;
        EXPECT_EQ(strip.Labels(), labels) << "the labels stay, some out of sight";
        strip.setFixedSize(c.orientation == Qt::Horizontal ? QSize(2000, 20) : QSize(40, 1000));
        QApplication::processEvents();
        EXPECT_EQ(ShownLabels(strip).size(), 21u) << c.orientation;
    }
}

// A dive of more samples than the graph has columns: each column shows the dive's least
// and greatest depth in it, and the cursor and the grid walk the dive's own samples.
TEST_F(DetailsFrmTest, ALongDiveShowsEachColumnsDepthsAndEverySample)
{
    const qint64 id = AddDive(DownloadedDive({{"BTIME", 100}}));   // a 6000-second axis, 10 s a column
    gv.DB->Execute("INSERT INTO DIVE_DC_SETTINGS (DIVEID, UNITS, HOUR, ALTTIME, MAXDEPTH) VALUES (?, 0, 0, 0, 200)",
                   {id});
    // A recursive CTE inserts 6000 samples one second apart: odd n at 20 ft, even n at 80 ft. At 4
    // px per foot these lie on rows 80 and 320, and each 10-s column holds both depths.
    gv.DB->Execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 6000) "
                   "INSERT INTO DIVEDETAILS (DIVEID, ORDNO, RECORDTYPE, BTIME, DEPTH, TDEPTH, VARI, TEMP, PO2, ALARM) "
                   "SELECT ?, n, 0, n, CASE WHEN n % 2 THEN 20 ELSE 80 END, 0, 0, 72, 0, 0 FROM k",
                   {id});
    Open(id);
    ASSERT_EQ(Form().SampleCount, 6000);
    const QImage p = Form().tmpPic;
    for (int x = 2; x < GraphWidth - 2; ++x) {
        EXPECT_TRUE(Near(p, x, 80, 1, IsBlue)) << "20 ft in column " << x;
        EXPECT_TRUE(Near(p, x, 320, 1, IsBlue)) << "80 ft in column " << x;
        if (x > 4) {   // past the stroke down from the surface
            // Rows 72 and 328 lie 8 px beyond the shallowest and deepest depths, so a column's
            // stroke must stop at its own least and greatest depth.
            EXPECT_FALSE(IsBlue(p.pixel(x, 72)) || IsBlue(p.pixel(x, 328))) << "beyond the depths in column " << x;
        }
    }
    const DataGrid& grid = *Form().DetailGrid;
    EXPECT_EQ(grid.Rows(), 6000);
    // Row 4321 holds n = 4322: 4322 s is 01:12:02, and an even n means 80 ft.
    EXPECT_EQ(grid.Cell(4321, "Time"), "01:12:02");
    EXPECT_EQ(grid.Cell(4321, "Depth"), "80 FT");
    // The cursor starts on index 1, so one step right gives index 2, which is n = 3, or 3 s. The
    // last sample is at 6000 s, or 01:40:00.
    Form().Graph_KeyDown(DetailsFrm::KeyRight, {});
    EXPECT_EQ(Form().CursorIndex, 2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Cell("Time"), "00:00:03");
    Form().GraphControl_ItemClick("LastData");
    EXPECT_EQ(grid.Cell("Time"), "01:40:00");
}

TEST_F(DetailsFrmTest, DrawsTheProfileFromTheSurface)
{
    Open(AddTenSampleDive());
    const QImage p = Picture();
    ASSERT_EQ(p.size(), QSize(GraphWidth, GraphHeight));
    EXPECT_TRUE(Near(p, 0, 0, 1, IsBlue)) << "the line starts at the top-left corner";
    // The x axis runs at 1 px per second and the y axis at 4 px per foot, so 60 s and 20 ft is
    // (60, 80), and half-way from the surface is (30, 40).
    EXPECT_TRUE(Near(p, 30, 40, 2, IsBlue)) << "half-way to the first sample (60 s, 20 ft)";
    // The deepest samples (90 ft at 240 and 300 s) lie on row 360.
    int lowest = -1;
    for (int y = 0; y < p.height(); ++y)
        if (IsBlue(p.pixel(270, y)))
            lowest = y;
    EXPECT_NEAR(lowest, 360, 2);
}

TEST_F(DetailsFrmTest, FastAscentsAreRedAndOthersBlue)
{
    Open(AddTenSampleDive());
    const QImage p = Picture();
    EXPECT_TRUE(Near(p, 450, 180, 2, IsRed)) << "420 s 60 ft to 480 s 30 ft, band 5 over limits 3 + 1";
    EXPECT_FALSE(Near(p, 510, 120, 3, IsRed)) << "level, band 5";
    EXPECT_FALSE(Near(p, 330, 340, 3, IsRed)) << "ascending, band 0";
    EXPECT_FALSE(Near(p, 150, 260, 3, IsRed)) << "descending";
    EXPECT_TRUE(Near(p, 510, 120, 2, IsBlue));
}

TEST_F(DetailsFrmTest, GridLinesStandAtEachTick)
{
    Open(AddTenSampleDive());
    const QImage p = Form().tmpPic;
    // Counts grey pixels along one picture column (column true) or one picture row.
    const auto greyIn = [&](bool column, int at) {
        int grey = 0;
        for (int k = 0; k < (column ? p.height() : p.width()); ++k)
            grey += IsGrey(column ? p.pixel(at, k) : p.pixel(k, at)) ? 1 : 0;
        return grey;
    };
    for (int i = 1; i <= 10; ++i) {
        // Ten ticks each way: time lines every 60 px and depth lines every 40 px.
        EXPECT_GT(greyIn(true, i * 60), 100) << "time tick " << i;
        EXPECT_GT(greyIn(false, i * 40), 100) << "depth tick " << i;
    }
    EXPECT_LT(greyIn(true, 90), 20) << "between the ticks only where the other lines cross";
}

TEST_F(DetailsFrmTest, TheCrossHairFollowsTheCursorAndLeavesNoTrace)
{
    Open(AddTenSampleDive());
    // Sample 1: 120 s, 50 ft.
    QImage p = Picture();
    // The cross-hair at sample 1 is checked far from the profile: its row at 50 × 4 = 200 (tested
    // at x 560) and its column at x 120 (tested at y 380).
    EXPECT_TRUE(IsBlack(p.pixel(560, 200)));
    EXPECT_TRUE(IsBlack(p.pixel(120, 380)));
    Form().GraphControl_ItemClick("NextData");   // sample 2: 180 s, 80 ft
    p = Picture();
    EXPECT_TRUE(IsBlack(p.pixel(560, 320)));
    EXPECT_TRUE(IsBlack(p.pixel(180, 20)));
    EXPECT_FALSE(IsBlack(p.pixel(560, 200))) << "the earlier row is gone";
    EXPECT_FALSE(IsBlack(p.pixel(120, 380))) << "the earlier column is gone";
    // tmpPic keeps the profile without the cross-hair, while Picture shows both. Redrawing from
    // tmpPic is what leaves no trace of the earlier lines.
    EXPECT_FALSE(IsBlack(Form().tmpPic.pixel(560, 320))) << "the kept drawing has no cross-hair";
}

TEST_F(DetailsFrmTest, AClickBetweenSamplesInterpolatesTheDepth)
{
    Open(AddTenSampleDive());
    // x 150 lies half-way between 120 s (50 ft) and 180 s (80 ft), so the row is at 65 × 4 = 260.
    // The cursor stays on the earlier sample, index 1.
    Form().Graph_MouseDown(Qt::LeftButton, {}, 150, 0);   // half-way from 50 ft to 80 ft
    const QImage p = Picture();
    EXPECT_TRUE(IsBlack(p.pixel(150, 20)));
    EXPECT_TRUE(IsBlack(p.pixel(560, 260)));
    EXPECT_EQ(Form().CursorIndex, 1);
}

// A cursor road from a starting index, and the sample it ends on.
struct RoadCase {
    const char* name;
    int from;
    std::function<void(DetailsFrm&)> road;
    int to;
};

class CursorRoadTest : public DetailsFrmTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(CursorRoadTest, EndsOn)
{
    Open(AddTenSampleDive());
    DetailsFrm& f = Form();
    // The index is set directly, then the grid is moved to match, so each case starts from its own
    // sample.
    f.CursorIndex = GetParam().from;
    f.KeyDown_Detail_PointGrid(f.CursorIndex);
    GetParam().road(f);
    EXPECT_EQ(f.CursorIndex, GetParam().to);
    EXPECT_EQ(f.DetailGrid->Row(), GetParam().to) << "the grid follows";
}

void Item(DetailsFrm& f, const char* key) { f.GraphControl_ItemClick(key); }
void Click(DetailsFrm& f, double x) { f.Graph_MouseDown(Qt::LeftButton, {}, x, 0); }

// Click x values are seconds on the 600-s axis. FirstData and PreviousData never go below index 1,
// and the window's right key stops at 8. Only a click on 60 s reaches index 0. Clicks before the
// first sample or after the last leave the cursor where it was.
INSTANTIATE_TEST_SUITE_P(
    Roads, CursorRoadTest,
    ::testing::Values(
        RoadCase{"LastData", 3, [](DetailsFrm& f) { Item(f, "LastData"); }, 9},
        RoadCase{"NextDataStopsAtTheLast", 9, [](DetailsFrm& f) { Item(f, "NextData"); }, 9},
        RoadCase{"NextData", 4, [](DetailsFrm& f) { Item(f, "NextData"); }, 5},
        RoadCase{"FirstDataGoesToOne", 6, [](DetailsFrm& f) { Item(f, "FirstData"); }, 1},
        RoadCase{"PreviousDataStopsAtOne", 1, [](DetailsFrm& f) { Item(f, "PreviousData"); }, 1},
        RoadCase{"PreviousData", 5, [](DetailsFrm& f) { Item(f, "PreviousData"); }, 4},
        RoadCase{"GraphRightStopsAtTheLast", 9, [](DetailsFrm& f) { f.Graph_KeyDown(DetailsFrm::KeyRight, {}); }, 9},
        RoadCase{"GraphRight", 8, [](DetailsFrm& f) { f.Graph_KeyDown(DetailsFrm::KeyRight, {}); }, 9},
        RoadCase{"GraphLeftStopsAtOne", 1, [](DetailsFrm& f) { f.Graph_KeyDown(DetailsFrm::KeyLeft, {}); }, 1},
        RoadCase{"WindowRightStopsBeforeTheLast", 8, [](DetailsFrm& f) { f.Form_KeyDown(DetailsFrm::KeyRight, {}); }, 8},
        RoadCase{"WindowRight", 7, [](DetailsFrm& f) { f.Form_KeyDown(DetailsFrm::KeyRight, {}); }, 8},
        RoadCase{"ToolBarKeyLeft", 5, [](DetailsFrm& f) { f.GraphControl_KeyDown(DetailsFrm::KeyLeft, {}); }, 4},
        RoadCase{"ToolBarKeyLeftStopsAtOne", 1, [](DetailsFrm& f) { f.GraphControl_KeyDown(DetailsFrm::KeyLeft, {}); }, 1},
        RoadCase{"OtherKeysDoNothing", 5, [](DetailsFrm& f) { f.Graph_KeyDown(Qt::Key_Up, {}); }, 5},
        RoadCase{"ClickBetweenTakesTheEarlier", 5, [](DetailsFrm& f) { Click(f, 150); }, 1},
        RoadCase{"ClickOnASample", 5, [](DetailsFrm& f) { Click(f, 180); }, 2},
        RoadCase{"ClickOnTheFirstSample", 5, [](DetailsFrm& f) { Click(f, 60); }, 0},
        RoadCase{"ClickBeforeTheFirst", 5, [](DetailsFrm& f) { Click(f, 30); }, 5},
        RoadCase{"ClickAfterTheLast", 5, [](DetailsFrm& f) { Click(f, 595); }, 5}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DetailsFrmTest, AClickAfterTheLastSampleErasesTheCrossHair)
{
    Open(AddTenSampleDive());
    Click(Form(), 595);
    // A click past the last sample restores the plain drawing, removing the cross-hair.
    EXPECT_EQ(Picture(), Form().tmpPic);
}

TEST_F(DetailsFrmTest, WindowKeysStepOverEqualTimes)
{
    const qint64 id = AddDive(DownloadedDive());
    // Times 10, 20, 20, 20, 30, 40. From index 1, right goes to 2 and then 3, moving through the
    // run of equal times instead of returning to its first entry.
    AddTimes(id, {10, 20, 20, 20, 30, 40});
    Open(id);
    Form().Form_KeyDown(DetailsFrm::KeyRight, {});
    EXPECT_EQ(Form().CursorIndex, 2);
    Form().Form_KeyDown(DetailsFrm::KeyRight, {});
    EXPECT_EQ(Form().CursorIndex, 3) << "equal time stamps do not pull the cursor back";
}

// The cursor moved by keys on the graph: the grid marks the cursor's sample, and a reader
// hears that sample once a move, the graph keeping the keys: the grid tells no focus of
// its own, and its selection names the sample's row and the row left. The grid has a
// hidden column, which Qt's own numbering of the cells counts.
TEST_F(DetailsFrmTest, EachCursorMoveIsToldAsTheSampleItMarks)
{
    Open(AddTenSampleDive());
    ASSERT_TRUE(ShowActive(Form()));
    Form().Graph->setFocus();
    // Waits until the graph really holds focus, so the key presses go to the graph and not to the
    // grid.
    ASSERT_TRUE(EventsUntil([this] { return Form().Graph->hasFocus(); }));
    const DataGrid& grid = *Form().DetailGrid;
    ASSERT_TRUE(grid.View().isColumnHidden(0));
    ReaderListening reader;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        const int left = Form().CursorIndex;
        reader.Forget();
        PressKey(key);
        const int row = Form().CursorIndex;
        ASSERT_NE(row, left);
        ASSERT_EQ(grid.Row(), row);
        QStringList added, removed;
        for (const ToldEvent& told : reader.Told()) {
            // Only events about a cell of the grid count. Events from other objects, with no id,
            // or about the table as a whole are skipped.
            QAccessibleInterface* part = told.id ? QAccessible::accessibleInterface(told.id) : nullptr;
            if (told.object != &grid.View() || !part || part == QAccessible::queryAccessibleInterface(&grid.View()))
                continue;
            const QAccessibleTableCellInterface* cell = part->tableCellInterface();
            // Cell names are prefixed with their row, so a selection add or remove on the wrong
            // row shows in the message.
            const QString named = cell ? QString::number(cell->rowIndex()) + ' ' + told.name : told.name;
            if (told.type == QAccessible::SelectionAdd)
                added << named;
            else if (told.type == QAccessible::SelectionRemove)
                removed << named;
            else
                ADD_FAILURE() << "told of " << qPrintable(named) << " (event " << told.type << ")";
        }
        // Exactly one notice per move, made of the sample's time and its depth with the unit.
        EXPECT_EQ(reader.Notices(), QStringList{grid.Cell(row, "Time") + ", " + grid.Cell(row, "Depth")});
        EXPECT_TRUE(reader.Notices().value(0).endsWith(" FT")) << "the depth with its unit";
        EXPECT_EQ(added, QStringList{QString::number(row) + ' ' + grid.Cell(row, "Time")}) << row;
        EXPECT_EQ(removed, QStringList{QString::number(left) + ' ' + grid.Cell(left, "Time")}) << row;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid.View());
        // After each move, every selected cell is on the cursor's row.
        for (QAccessibleInterface* selected : table->tableInterface()->selectedCells())
            EXPECT_EQ(selected->tableCellInterface()->rowIndex(), row);
    }
}

// The grid itself walked by the arrows: the focus it tells names the cell the keys are
// on, though a hidden column stands before it.
TEST_F(DetailsFrmTest, TheGridsFocusNamesTheCellTheKeysAreOn)
{
    Open(AddTenSampleDive());
    ASSERT_TRUE(ShowActive(Form()));
    const DataGrid& grid = *Form().DetailGrid;
    auto& view = const_cast<QTableView&>(grid.View());
    view.setFocus();
    ASSERT_TRUE(EventsUntil([&view] { return view.hasFocus(); }));
    ReaderListening reader;
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}) {
        reader.Forget();
        PressKey(key);
        const QModelIndex at = view.currentIndex();
        QStringList focused;
        for (const ToldEvent& told : reader.Told())
            if (told.type == QAccessible::Focus && told.object == &view)
                focused << told.name;
        ASSERT_FALSE(focused.isEmpty()) << at.row() << ',' << at.column();
        // Every focus event told during the move names the current cell's text, even though hidden
        // column 0 comes before that cell.
        EXPECT_EQ(focused.count(at.data().toString()), focused.size()) << at.row() << ',' << at.column();
    }
}

TEST_F(DetailsFrmTest, StatusShowsTheAlarmsOfTheCursorsRow)
{
    const qint64 id = AddDive(DownloadedDive());
    // The fourth field holds the alarms: 0x10 shows "Ascent Rate Alarm ON", and 0x18 adds "Max
    // PO2". The cursor starts on index 1, the 0x10 row.
    AddSamples(id, {{10, 20.0}, {20, 30.0, 0, 0x10}, {30, 30.0, 0, 0x18}, {40, 10.0}});
    Open(id);
    BarItem& status = Form().GraphControl->Items("Status");
    EXPECT_EQ(status.Text(), "Ascent Rate Alarm ON");
    Form().GraphControl_ItemClick("NextData");
    EXPECT_EQ(status.Text(), "Max PO2, Ascent Rate Alarm ON");
    Form().GraphControl_ItemClick("NextData");
    EXPECT_EQ(status.Text(), "");
    // x 10 falls on sample 0, at 10 s on this dive's axis. That sample has no alarms, so the
    // status clears.
    Click(Form(), 10);
    EXPECT_EQ(Form().DetailGrid->Row(), 0) << "the grid follows to sample 0";
    EXPECT_EQ(status.Text(), "");
}

TEST_F(DetailsFrmTest, ZoomShowsHalfTheDiveAroundTheCursor)
{
    Open(AddTenSampleDive());
    // With the cursor on the last sample, at 600 s, zooming shows half the dive: from 300 s,
    // minute 5, to 10, labelled in half-minute steps.
    Form().GraphControl_ItemClick("LastData");
    const QImage whole = Form().tmpPic;
    Form().GraphControl_ItemClick("ZoomIn");
    EXPECT_TRUE(Form().ZoomedIn);
    EXPECT_EQ(Form().ZoomStart, 300);
    EXPECT_EQ(Form().XG->Origin(), "5") << "the axis starts where the view starts";
    EXPECT_EQ(Form().XG->Labels(), (QStringList{"5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10"}));
    const QImage zoomed = Form().tmpPic;
    EXPECT_NE(zoomed, whole);
    Form().GraphControl_ItemClick("ZoomIn");
    EXPECT_EQ(Form().tmpPic, zoomed) << "a second ZoomIn draws nothing new";
    // Moving the cursor out of the zoom window scrolls the window, so it starts at 0, and LastData
    // scrolls it back to 5.
    Form().GraphControl_ItemClick("FirstData");   // the window scrolls to the cursor
    EXPECT_EQ(Form().ZoomStart, 0);
    EXPECT_EQ(Form().XG->Origin(), "0");
    EXPECT_EQ(Form().XG->Labels().first(), "0.5");
    Form().GraphControl_ItemClick("LastData");
    EXPECT_EQ(Form().XG->Origin(), "5");
    // Zooming out restores the whole-dive axis, with labels in whole minutes from 1.
    Form().GraphControl_ItemClick("ZoomOut");
    EXPECT_FALSE(Form().ZoomedIn);
    EXPECT_EQ(Form().XG->Origin(), "0");
    EXPECT_EQ(Form().XG->Labels().first(), "1");
}

TEST_F(DetailsFrmTest, ResamplingSpreadsTheLoadedTimes)
{
    const qint64 id = AddDive(DownloadedDive());
    // Loaded times 0, 2, 2, 2, 4. Resampling spreads the run of equal 2s toward the next time, so
    // its last entry becomes 3.
    AddTimes(id, {0, 2, 2, 2, 4});
    Open(id);
    Form().ResamplingTime();
    EXPECT_EQ(std::vector<qint32>(Form().SampleTime.begin(), Form().SampleTime.begin() + 5),
              (std::vector<qint32>{0, 2, 2, 3, 4}));
}

} // namespace
} // namespace kvl::test
