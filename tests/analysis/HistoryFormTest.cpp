// The history form over a log: the statistics and records it shows, and the click
// on a record that brings up that dive.
#include "analysis/HistoryFrm.h"
#include "analysis/core/Extremes.h"
#include "platform/runtime/Clock.h"
#include "platform/widgets/LinkLabel.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveRows.h"
#include "shell/core/FormCode.h"
#include "tests/shell/CommandsTest.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace kvl::test {
namespace {

// Turns an Extreme value into the index the tests use for the XTremeLbl and REcordTxt arrays,
// which are laid out in the order of that enumeration.
size_t At(Extreme e) { return static_cast<size_t>(e); }

// Fixture that fixes today's date, so the six- and twelve-month spans are counted from a known
// day, and opens the form from the side bar as a user would.
class HistoryFormTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // With today set to 2009/06/15, dives of January 2009 fall in both spans and the dive of
        // 2008/05/31 falls in neither.
        SetToday(QDate(2009, 6, 15));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the fixed date is reset before the base fixture tears
        // down.
        SetToday(QDate());
        CommandsTest::TearDown();
    }
    HistoryFrm& Open()
    {
        Side("History");
        // The side-bar click must make History the active form; the reference returned is the
        // form's shared instance.
        EXPECT_EQ(gv.ActiveFormID, FormCode::History);
        return HistoryFrm::Instance();
    }
    static QStringList Texts(const std::array<QLineEdit*, 3>& boxes)
    {
        // Reads one column's three boxes in row order (dive count, total time, gas), which is the
        // order each expected list below follows.
        return {boxes[0]->text(), boxes[1]->text(), boxes[2]->text()};
    }
};

TEST_F(HistoryFormTest, ShowsTotalsSpansAndRecordsInTheUsersUnits)
{
    AddDives(3);   // January 2009, 60 ft, in both spans
    gv.DB->Execute("Update DIVEDATA set BTIME = 59, SPSI = 3000, EPSI = 2000, TEMP = 78, VISIBILITY = 1");
    AddDive({{"LIFETIMEDIVENO", 4}, {"DIVEDATE", "2008/05/31"}, {"BTIME", 75}, {"MDEPTH", 100}, {"TEMP", 14}, {"VISIBILITY", 1}});
    // Unit 0 shows metres, Celsius and bar, so the stored feet and Fahrenheit are converted for
    // display.
    gv.UnitDepth = gv.UnitTemp = gv.UnitPressure = 0;
    HistoryFrm& history = Open();
    EXPECT_EQ(history.Header->text(), "VURO DIVE HISTORY");
    // Total time is 3 dives of 59 minutes plus one of 75: 177 + 75 = 252 minutes, shown as 4:12.
    // The spans hold only the three 59-minute dives, so they show 2:57.
    EXPECT_EQ(Texts(history.TotalTxt), (QStringList{"4", "4:12", ""}));
    EXPECT_EQ(Texts(history.SixTxt), (QStringList{"3", "2:57", "210.0 BAR"}));
    EXPECT_EQ(Texts(history.TwelveTxt), (QStringList{"3", "2:57", "210.0 BAR"}));
    EXPECT_FALSE(history.TotalTxt[HistoryFrm::GasRow]->isVisibleTo(&history));
    EXPECT_FALSE(history.Label2(HistoryFrm::GasCaption).isVisibleTo(&history));
    QStringList records;
    for (QLineEdit* box : history.REcordTxt)
        records << box->text();
    // 100 ft gives 30.5 M (100 × 0.3048 = 30.48), 78 F gives 26 C, 14 F gives -10 C, and a
    // visibility of 1 ft gives .3 M.
    EXPECT_EQ(records, (QStringList{"30.5 M", "01:15", "00:59", "26 C", "-10 C", ".3 M", ".3 M"}));
    EXPECT_EQ(history.XTremeLbl[At(Extreme::Longest)]->text(), "Longest (hr:min):");
    EXPECT_EQ(history.XTremeLbl[At(Extreme::WorstVisibility)]->toolTip(), "View This Dive Data");
    EXPECT_EQ(history.XTremeLbl[At(Extreme::Deepest)]->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

// A reader reaches every statistic by Tab, read with its row and column, and hears each
// record's link with the record it leads to.
TEST_F(HistoryFormTest, AReaderReadsEveryStatisticAndEachRecordWithItsLink)
{
    AddDives(3);
    gv.UnitDepth = gv.UnitTemp = gv.UnitPressure = 1;
    HistoryFrm& history = Open();
    // Only the dive and time rows of each column are walked, because the gas row is hidden and
    // takes no Tab stop.
    for (const auto* boxes : {&history.TotalTxt, &history.SixTxt, &history.TwelveTxt})
        for (int row : {HistoryFrm::DivesRow, HistoryFrm::TimeRow}) {
            QLineEdit* box = (*boxes)[static_cast<size_t>(row)];
            SCOPED_TRACE(box->accessibleName().toStdString());
            EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face->textInterface(), nullptr);
            // The reader must hear the same text the box shows, read from its start to its last
            // character.
            EXPECT_EQ(face->textInterface()->text(0, face->textInterface()->characterCount()), box->text());
        }
    EXPECT_FALSE(history.TotalTxt[HistoryFrm::GasRow]->isVisibleTo(&history));   // hidden, so no stop
    QAccessibleInterface* deepest = QAccessible::queryAccessibleInterface(history.XTremeLbl[At(Extreme::Deepest)]);
    EXPECT_EQ(deepest->role(), QAccessible::Link);
    // The link's spoken name is the record's word followed by its value, so the value must not be
    // empty, which the next line checks.
    EXPECT_EQ(deepest->text(QAccessible::Name), "Deepest " + history.REcordTxt[At(Extreme::Deepest)]->text());
    EXPECT_FALSE(history.REcordTxt[At(Extreme::Deepest)]->text().isEmpty());
}

TEST_F(HistoryFormTest, AnOldLogLeavesTheSpansEmpty)
{
    // A dive from 2001 counts toward the total but lies outside both spans, so those columns stay
    // blank instead of showing zero.
    AddDive({{"LIFETIMEDIVENO", 1}, {"DIVEDATE", "2001/01/01"}, {"BTIME", 5}});
    OpenLogOn();
    gv.UnitDepth = gv.UnitTemp = 1;
    HistoryFrm& history = Open();
    EXPECT_EQ(Texts(history.TotalTxt), (QStringList{"1", "0:05", ""}));
    EXPECT_EQ(Texts(history.SixTxt), (QStringList{"", "", ""}));
    EXPECT_EQ(Texts(history.TwelveTxt), (QStringList{"", "", ""}));
    // With no depth recorded, the deepest record shows 0 followed by feet, the unit selected by 1.
    EXPECT_EQ(history.REcordTxt[At(Extreme::Deepest)]->text(), "0 FT");
}

TEST_F(HistoryFormTest, AnEmptyLogShowsNoDivesAndTheUnitsAlone)
{
    gv.UnitDepth = gv.UnitTemp = 0;
    // Built directly instead of from the side bar, so both loads are called by hand on an empty
    // log.
    HistoryFrm history;
    history.LoadStatisticHistory();
    history.LoadExtremesHistory();
    EXPECT_EQ(Texts(history.TotalTxt), (QStringList{"0", "0:00", ""}));
    // With no dives a record box holds only a space and its unit.
    EXPECT_EQ(history.REcordTxt[At(Extreme::Deepest)]->text(), " M");
    EXPECT_EQ(history.REcordTxt[At(Extreme::Warmest)]->text(), " C");
    history.XTremeLbl_Click(static_cast<int>(Extreme::Deepest));   // no record: nothing happens
    EXPECT_EQ(gv.CurrentDiveID, -1);
}

TEST_F(HistoryFormTest, AMissingTableStopsNothing)
{
    // With the dive table dropped, the loads and the click must all return without stopping the
    // program, and the count box stays empty.
    gv.DB->Execute("Drop table DIVEDATA");
    HistoryFrm history;
    history.LoadStatisticHistory();
    history.LoadExtremesHistory();
    history.XTremeLbl_Click(static_cast<int>(Extreme::Deepest));
    EXPECT_EQ(history.TotalTxt[HistoryFrm::DivesRow]->text(), "");
}

TEST_F(HistoryFormTest, ARecordsClickMakesTheFirstOfTiedDivesCurrentAndShowsItsRecord)
{
    AddDives(4);
    // Dives 2 and 3 tie on depth and time; the click takes dive 2, the one with the lower lifetime
    // number.
    gv.DB->Execute("Update DIVEDATA set MDEPTH = 120.5, DIVETIME = '14:30' where LIFETIMEDIVENO IN (3, 2)");
    Open().XTremeLbl_Click(static_cast<int>(Extreme::Deepest));
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(2));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 2);
    // The record then shows the dive in the units it was recorded in, caption included.
    EXPECT_TRUE(gv.CurrentDiveCaption.startsWith("#2 ")) << gv.CurrentDiveCaption.toStdString();
    EXPECT_EQ(ToolItem("LTD").Text(), gv.CurrentDiveCaption);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_TRUE(Frm().SmartBar->Items("Dive").Selected());
}

TEST_F(HistoryFormTest, ARecordOutsideAFilteredListReopensTheWholeLog)
{
    AddDives(4);
    // Dive 4 is deepest, but the filtered list holds only dives 1 and 2.
    gv.DB->Execute("Update DIVEDATA set MDEPTH = 130 where LIFETIMEDIVENO = 4");
    gv.DiveListSQL = "Select * from DIVEDATA where LIFETIMEDIVENO <= 2 ORDER BY LIFETIMEDIVENO";
    OpenLogOn(IdOf(1));
    Open().XTremeLbl_Click(static_cast<int>(Extreme::Deepest));
    EXPECT_EQ(gv.CurrentDiveID, IdOf(4));
    EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(4));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 4);
    // To reach dive 4 the click swaps the filter for the whole-log query, so all 4 dives are in
    // the browsed list again.
    EXPECT_EQ(gv.rsDiveData->RecordCount(), 4);
    EXPECT_EQ(gv.DiveListSQL, "Select * from DIVEDATA ORDER by LIFETIMEDIVENO ASC");
    EXPECT_TRUE(gv.CurrentDiveCaption.startsWith("#4 "));
}

} // namespace
} // namespace kvl::test
