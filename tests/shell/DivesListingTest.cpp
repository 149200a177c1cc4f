// The dives listing under the tool bar's "LTD" item.
#include "tests/shell/CommandsTest.h"

#include "dive/DiveFrm.h"
#include "dive/DivesListingFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/DiveRows.h"
#include "shell/MDI_MainFrm.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

namespace kvl::test {
namespace {

// Tests for the dives listing that drops down from the LTD tool-bar item, read through its grid's
// model and its accessibility interface. DropDown opens the listing the way the main window does
// and checks that the window it gets back is the listing. Row reads every column of a row as text,
// and RowOf finds a row by the lifetime number in column 0. A pick is made with Grid_Click, or
// with SetCurrentRow or arrow keys followed by Enter or Return. Each test then checks the current
// dive, the position of the browsed recordset and the form on screen.
class DivesListingTest : public CommandsTest {
protected:
    DivesListingFrm& DropDown()
    {
        // The drop-down returns the window shown for the item's key, and nullptr for an item that
        // has no listing, as the "Help" check below shows.
        QWidget* window = Frm().SmartUI1_ItemDropDown("LTD");
        EXPECT_EQ(window, &DivesListingFrm::Instance());
        return DivesListingFrm::Instance();
    }
    static QAbstractItemModel& Model() { return *DivesListingFrm::Instance().Grid->model(); }
    static int Rows() { return Model().rowCount(); }
    QStringList Row(int row)
    {
        QStringList texts;
        for (int c = 0; c < Model().columnCount(); ++c)
            texts << Model().index(row, c).data().toString();
        return texts;
    }
    // The row of the grid that lists the dive with this lifetime number.
    int RowOf(qint64 ltd)
    {
        for (int r = 0; r < Rows(); ++r)
            if (Model().index(r, 0).data().toString() == QString::number(ltd))
                return r;
        // -1 when no row lists that lifetime number.
        return -1;
    }
    static void SetCurrentRow(int row) { DivesListingFrm::Instance().Grid->setCurrentIndex(Model().index(row, 0)); }
    static void Press(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key straight to the grid before it returns, so its effect can be
        // checked on the next line.
        QCoreApplication::sendEvent(DivesListingFrm::Instance().Grid, &press);
    }
};

TEST_F(DivesListingTest, ListsEveryDiveOfTheBrowsedSetInItsOrder)
{
    AddDives(3);
    gv.DB->Execute("Update DIVEDATA set MODELID = 42, DIVETIME = '14:05' where LIFETIMEDIVENO = 2");
    gv.UnitDate = 0;
    // UnitDate 0 gives day/month/year dates and UnitTime 0 gives 24-hour times, as "02/01/2009"
    // and "14:05" show.
    gv.UnitTime = 0;
    DropDown();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Row(0), (QStringList{"1", "01/01/2009", "10:00", "1", "QX07", "", ""}));
    // The changed model id is shown as "N/A" in the PDC Model column, while the other dives show
    // "QX07".
    EXPECT_EQ(Row(1), (QStringList{"2", "02/01/2009", "14:05", "2", "N/A", "", ""}));
    EXPECT_EQ(Row(2)[0], "3");
    EXPECT_EQ(Frm().SmartUI1_ItemDropDown("Help"), nullptr);
}

TEST_F(DivesListingTest, IsFilledAfreshAtEachDropDownAndFollowsAFilter)
{
    AddDives(4);
    // The comma operator opens the listing first and then counts its rows.
    EXPECT_EQ((DropDown(), Rows()), 4);
    gv.DB->Execute("Delete from DIVEDATA where LIFETIMEDIVENO = 2");
    // A row deleted straight from the log is gone at the next drop-down, because the grid is
    // filled again each time.
    EXPECT_EQ((DropDown(), Rows()), 3);
    // The listing follows DiveListSQL's filter and order: only dives 3 and 4, latest date first.
    gv.DiveListSQL = "Select * from DIVEDATA where LIFETIMEDIVENO > 2 ORDER BY DIVEDATE DESC";
    DropDown();
    EXPECT_EQ(Row(0)[0], "4");
    EXPECT_EQ(Row(1)[0], "3");
}

TEST_F(DivesListingTest, APickMakesThatDiveCurrentInTheOpenForm)
{
    AddDives(4);
    Side("Dive");
    // The dive record shows the picked dive in its stored units: metric, 24-hour.
    gv.DB->Execute("Update DIVE_DC_SETTINGS set UNITS = 1, HOUR = 1");
    DivesListingFrm& listing = DropDown();
    listing.Grid_Click(RowOf(3));
    EXPECT_EQ(gv.CurrentDiveID, IdOf(3));
    EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(3));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 3);
    EXPECT_EQ(gv.CurrentDiveCaption, "#3 03/01/2009 10:00");
    EXPECT_EQ(ToolItem("LTD").Text(), gv.CurrentDiveCaption);
    // A pick closes the listing.
    EXPECT_FALSE(listing.isVisible());
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

TEST_F(DivesListingTest, APickLoadsTheDiveOnce)
{
    AddDives(4);
    for (const char* key : {"Dive", "Location"}) {
        Side(key);
        const quint64 before = CurrentDiveLoads();
        // Dive 3 is picked on the record form and dive 2 on the location form. Each pick loads the
        // current dive exactly once.
        DropDown().Grid_Click(RowOf(key == QString("Dive") ? 3 : 2));
        EXPECT_EQ(CurrentDiveLoads() - before, 1u) << key;
    }
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 2);
}

TEST_F(DivesListingTest, AnEditedDiveIsSavedToItsOwnRowBeforeThePick)
{
    AddDives(3);
    Side("Dive");
    EditMemo("Night dive");
    // Answering Yes saves the memo to dive 1, the dive being edited, before dive 3 becomes
    // current; dive 3's memo stays empty.
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes);
    DropDown().Grid_Click(RowOf(3));
    EXPECT_EQ(Stored(IdOf(1), "MEMO").ToString(), "Night dive");
    EXPECT_EQ(Stored(IdOf(3), "MEMO").ToString(), "");
    EXPECT_EQ(gv.CurrentDiveID, IdOf(3));
}

TEST_F(DivesListingTest, ARefusedRecordKeepsTheListOnItsDive)
{
    AddDives(3);
    Side("Dive");
    MaskedEdit& date = DiveFrm::Instance().Masked1(DiveMasked::Date);
    emit date.KeyDown(0);
    date.setText("13/45/2009");
    // The invalid month keeps the record from closing, so the pick is dropped and both the current
    // dive and the recordset stay on dive 1.
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    DropDown().Grid_Click(RowOf(3));
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
    EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(1));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 1);
}

TEST_F(DivesListingTest, NoToANewDiveDiscardsItBeforeThePick)
{
    AddDives(3);
    AnswerAddDive(LtdPlace::End);
    Tool("AddDive");
    const qint64 added = gv.CurrentDiveID;
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No);
    // Answering No deletes the new dive's row before dive 2 is made current.
    DropDown().Grid_Click(RowOf(2));
    EXPECT_EQ(Count("DIVEDATA", added), 0);
    EXPECT_FALSE(gv.IsNewDive);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
}

TEST_F(DivesListingTest, ADiveThatNoLongerExistsIsIgnored)
{
    AddDives(3);
    Side("Location");
    DivesListingFrm& listing = DropDown();
    const int row = RowOf(3);
    // The row was found before the deletion, so the click below points at a dive that no longer
    // exists. The browsed set is read again and rewound to its first dive.
    gv.DB->Execute("Delete from DIVEDATA where LIFETIMEDIVENO = 3");
    gv.rsDiveData = gv.DB->OpenRecordset(gv.DiveListSQL);
    gv.rsDiveData->MoveFirst();
    listing.Grid_Click(row);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
    EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(1));
    // The stale pick is ignored: dive 1 stays current and the location form stays open.
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
}

TEST_F(DivesListingTest, PickingTheNewDiveThatNoDiscardsShowsTheDiveNowCurrent)
{
    AddDives(3);
    AnswerAddDive(LtdPlace::End);
    Tool("AddDive");
    const qint64 added = gv.CurrentDiveID;
    DivesListingFrm& listing = DropDown();
    // Row 4 is the new dive itself, so answering No deletes the very dive that was picked.
    const int row = RowOf(4);
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No);
    listing.Grid_Click(row);
    EXPECT_EQ(Count("DIVEDATA", added), 0);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
    // Dive 1 becomes current, and the record shows it rather than the discarded dive.
    EXPECT_EQ(DiveFrm::Instance().Text3(DiveText::LifeTimeDiveNo).text(), "1");   // the record shows it, not the dive gone
}

TEST_F(DivesListingTest, AnAddedDiveDropsTheQueryFilterFromTheListing)
{
    AddDives(3);
    gv.DiveListSQL = "Select * from DIVEDATA where DIVENO = 2";
    // The browsed list is read again under a filter that keeps only dive number 2.
    ShowCurrentLTD();
    AnswerAddDive(LtdPlace::End);
    Tool("AddDive");
    // After a dive is added, both the listing and the browsed recordset hold all 4 dives, so the
    // filter no longer applies.
    EXPECT_EQ((DropDown(), Rows()), 4);
    EXPECT_EQ(gv.rsDiveData->RecordCount(), 4);
    ShowCurrentLTD();   // as the next re-reading of the browsed list does
    EXPECT_EQ(gv.rsDiveData->RecordCount(), 4);
}

TEST_F(DivesListingTest, OpensOnTheDiveShownAndEnterPicksTheRowChosenByKeys)
{
    AddDives(4);
    OpenLogOn(IdOf(2));
    Side("Location");
    // Unlike SmartUI1_ItemDropDown, this goes through the tool bar, so the listing is shown and
    // the grid takes focus.
    Frm().SmartUI1->DropDown("LTD");   // as the user's click does
    DivesListingFrm& listing = DivesListingFrm::Instance();
    EXPECT_TRUE(listing.isVisible());
    EXPECT_TRUE(listing.Grid->hasFocus());
    // The listing opens with the dive shown, dive 2, as its current row.
    EXPECT_EQ(listing.Grid->currentIndex().row(), RowOf(2));
    SetCurrentRow(RowOf(4));
    Press(Qt::Key_Return);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(4));
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
}

// What the diver sees and a screen reader reads: the rows in the browsed order with their
// texts, the column headers, the dive shown as the current and only selected row, each
// cell read by its text, and the arrow keys moving the current row.
TEST_F(DivesListingTest, ShowsEachRowAndItsCellsToTheEyeAndToAReader)
{
    AddDives(4);
    gv.DB->Execute("Update DIVEDATA set MODELID = 42, DIVETIME = '14:05' where LIFETIMEDIVENO = 2");
    gv.UnitDate = 0;
    gv.UnitTime = 1;
    // In descending order dive 3 sits at row 1, so row 1 is current and selected. UnitTime 1 gives
    // 12-hour times, so 14:05 is shown as "02:05 PM".
    gv.DiveListSQL = "Select * from DIVEDATA ORDER BY LIFETIMEDIVENO DESC";
    OpenLogOn(IdOf(3));
    Side("Location");
    Frm().SmartUI1->DropDown("LTD");
    DivesListingFrm& listing = DivesListingFrm::Instance();
    const std::vector<QStringList> rows{{"4", "04/01/2009", "10:00 AM", "4", "QX07", "", ""},
                                        {"3", "03/01/2009", "10:00 AM", "3", "QX07", "", ""},
                                        {"2", "02/01/2009", "02:05 PM", "2", "N/A", "", ""},
                                        {"1", "01/01/2009", "10:00 AM", "1", "QX07", "", ""}};
    const QStringList headers{"LTD #", "Date", "Time", "Dive #", "PDC Model", "Location", "Dive Site"};
    ASSERT_EQ(Rows(), int(rows.size()));
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(Model().headerData(c, Qt::Horizontal).toString(), headers[c]);
    for (int r = 0; r < Rows(); ++r)
        EXPECT_EQ(Row(r), rows[r]) << r;
    EXPECT_EQ(listing.Grid->currentIndex(), Model().index(1, 0));
    const QModelIndexList selected = listing.Grid->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(listing.Grid);
    ASSERT_TRUE(grid && grid->tableInterface());
    EXPECT_EQ(grid->text(QAccessible::Name), "Dives Listing");
    EXPECT_EQ(grid->tableInterface()->rowCount(), int(rows.size()));
    EXPECT_EQ(grid->tableInterface()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(grid->child(c + 1)->text(QAccessible::Name), headers[c]) << c;
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < headers.size(); ++c) {
            QAccessibleInterface* cell = grid->tableInterface()->cellAt(r, c);
            ASSERT_TRUE(cell) << r << c;
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name), rows[r][c]) << r << c;
            // Only the cells of row 1 report themselves as selected. No cell can be checked or
            // edited.
            EXPECT_EQ(cell->state().selected, r == 1) << r << c;
            EXPECT_FALSE(cell->state().checkable);
            EXPECT_FALSE(cell->state().editable);
        }
    EXPECT_EQ(grid->tableInterface()->selectedRowCount(), 1);
    EXPECT_EQ(grid->tableInterface()->selectedRows(), QList<int>{1});

    Press(Qt::Key_Down);
    // The Down arrow moves both the current row and the selection to the next dive, dive 2.
    EXPECT_EQ(listing.Grid->currentIndex(), Model().index(2, 0));
    EXPECT_EQ(grid->tableInterface()->selectedRows(), QList<int>{2});
    // Key_Enter picks the row just as Return does, and the listing closes.
    Press(Qt::Key_Enter);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_FALSE(listing.isVisible());
}

} // namespace
} // namespace kvl::test
