/*
 * Exercises the location and dive-site catalog boxes of the dive form, using the `DiveFormTest`
 * fixture's database, dive builders and scripted dialogs. Each test adds catalog rows and dives,
 * shows a dive, then drives the combo box or its Add/Delete pop-up. It checks the stored `LOCID`
 * or `SITEID`, the box text and the row counts. The list is loaded only when the diver enters it,
 * and a pick or a deletion is written to the database at once rather than through a save.
 */
#include "tests/dive/DiveFormTest.h"

#include "dive/core/DiveCatalogs.h"
#include "shell/core/StateCodes.h"

namespace kvl::test {
namespace {

class DiveCatalogTest : public DiveFormTest {
protected:
    // Enters the list of the side, then clicks the pop-up's item.
    void Click(const CatalogSide& side, const QString& key)
    {
        // The side is recognised by address. Any side other than `LocationSide()` drives the
        // dive-site box, and entering the box is what loads its list before the pop-up item is
        // clicked.
        emit (&side == &LocationSide() ? form->Location_Combo() : form->DiveSite_Combo()).Enter();
        form->Dive_AddDel_Popup().ClickItem(key);
    }
    // Counts all rows of `table` with a plain SQL count. The table name is concatenated into the
    // query, so it must be a fixed name.
    qint64 Rows(const QString& table) { return gv.DB->Scalar("Select COUNT(*) from " + table).ToLong(); }
};

TEST_F(DiveCatalogTest, ListsInNameOrderAndSelectsTheDivesEntry)
{
    const qint64 b = AddCatalogName(LocationSide(), "Bonaire");
    AddCatalogName(LocationSide(), "Aruba");
    const qint64 id = AddDive(ManualDive({{"LOCID", b}}));
    Show(id);
    ASSERT_EQ(form->Location_Combo().Rows(), 2);
    // Rows are sorted by name, so "Aruba" comes first even though it was added second. The site
    // box is empty because the dive has no `SITEID`.
    EXPECT_EQ(form->Location_Combo().itemText(0), "Aruba");
    EXPECT_EQ(form->Location_Combo().Text(), "Bonaire");
    EXPECT_EQ(form->DiveSite_Combo().Text(), "");
}

// A dive shows its entry without the catalog being read, and an edit saved then keeps
// the dive's entry; the list is read when the diver goes to it.
TEST_F(DiveCatalogTest, ShowsTheDivesEntryBeforeTheListIsRead)
{
    AddCatalogName(LocationSide(), "Bonaire");
    const qint64 aruba = AddCatalogName(LocationSide(), "Aruba");
    const qint64 id = AddDive(ManualDive({{"LOCID", aruba}}));
    Show(id);
    DataCombo& list = form->Location_Combo();
    // Right after `Show`, the box has no items yet still shows the dive's name.
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.Text(), "Aruba");
    // A key press followed by a text change marks the dive as edited so that the save has
    // something to store.
    emit form->MemoTxt().KeyDown(0);
    form->MemoTxt().SetText("x");
    ASSERT_TRUE(SaveAsMainWindow());
    EXPECT_EQ(Stored(id, "LOCID").ToLong(), aruba);
    EXPECT_EQ(list.count(), 0);
    // `Rows()` reads the list, and its first row, Aruba by name order, is selected with the dive's
    // id.
    ASSERT_EQ(list.Rows(), 2);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.Column("LOCID"), QString::number(aruba));
}

TEST_F(DiveCatalogTest, AnIdMissingFromTheListShowsAnEmptyBoxAndKeepsTheId)
{
    AddCatalogName(LocationSide(), "Aruba");
    // "Aruba" was the first row added, so id 1 names it, while id 99 matches no row.
    const qint64 named = AddDive(ManualDive({{"LOCID", 1}}));
    const qint64 missing = AddDive(ManualDive({{"LIFETIMEDIVENO", 2}, {"LOCID", 99}}));
    Show(named);
    Show(missing);
    EXPECT_EQ(form->Location_Combo().Text(), "");
    EXPECT_EQ(gv.CurrentDive.LOCID.ToLong(), 99);
    emit form->MemoTxt().KeyDown(0);
    form->MemoTxt().SetText("x");
    ASSERT_TRUE(SaveAsMainWindow());
    // The save keeps the unknown id 99 rather than clearing it or replacing it with a listed row.
    EXPECT_EQ(Stored(missing, "LOCID").ToLong(), 99);
}

TEST_F(DiveCatalogTest, ChoosingAnEntryLinksTheDiveAtOnce)
{
    const qint64 site = AddCatalogName(DiveSiteSide(), "Blue Hole");
    const qint64 id = AddDive(ManualDive());
    Show(id);
    // Picking a row stores `SITEID` immediately and leaves the dive marked unchanged, so no save
    // is needed.
    form->DiveSite_Combo().PickRow(0);
    EXPECT_EQ(Stored(id, "SITEID").ToLong(), site);
    EXPECT_EQ(gv.DiveChanged, kDiveUnchanged);
}

TEST_F(DiveCatalogTest, AddingANameLinksItAndAnExistingNameInAnotherCaseSelectsThatRow)
{
    AddCatalogName(LocationSide(), "Aruba");
    const qint64 id = AddDive(ManualDive());
    Show(id);
    dialogs.ExpectInput("Enter location:", "O'Neil Reef");
    Click(LocationSide(), "Add");
    const qint64 added = gv.DB->Scalar("Select LOCID from LOCATIONS where LOCATIONNAME = ?", {"O'Neil Reef"}).ToLong();
    ASSERT_GT(added, 0);
    EXPECT_EQ(Stored(id, "LOCID").ToLong(), added);
    EXPECT_EQ(form->Location_Combo().Text(), "O'Neil Reef");

    // The name check ignores case, so "ARUBA" is refused with an exclamation message. No row is
    // added, and the dive is linked to the existing Aruba row, id 1, instead.
    dialogs.ExpectInput("Enter location:", "ARUBA").ExpectMsg("Location is already existed.");
    Click(LocationSide(), "Add");
    EXPECT_EQ(Rows("LOCATIONS"), 2);
    EXPECT_EQ(Stored(id, "LOCID").ToLong(), 1);
    EXPECT_EQ(form->Location_Combo().Text(), "Aruba");
    EXPECT_EQ(form->Location_Combo().Column("LOCID"), "1");
    EXPECT_EQ(dialogs.Prompts().back().icon, MsgIcon::Exclamation);
}

TEST_F(DiveCatalogTest, NamesOfFiftyCharactersAtMost)
{
    const qint64 id = AddDive(ManualDive());
    Show(id);
    // 51 characters are refused with a message, exactly 50 are accepted, and an empty answer adds
    // nothing.
    dialogs.ExpectInput("Enter dive site:", QString(51, 'x')).ExpectMsg("Site name should not be more then 50 characters.");
    Click(DiveSiteSide(), "Add");
    EXPECT_EQ(Rows("DIVESITES"), 0);
    dialogs.ExpectInput("Enter dive site:", QString(50, 'x'));
    Click(DiveSiteSide(), "Add");
    EXPECT_EQ(Rows("DIVESITES"), 1);
    dialogs.ExpectInput("Enter dive site:", "");
    Click(DiveSiteSide(), "Add");
    EXPECT_EQ(Rows("DIVESITES"), 1);
}

TEST_F(DiveCatalogTest, DeletingTheDivesOwnEntryUnlinksEveryDive)
{
    const qint64 loc = AddCatalogName(LocationSide(), "Aruba");
    AddCatalogName(LocationSide(), "Bonaire");
    const qint64 id = AddDive(ManualDive({{"LOCID", loc}}));
    const qint64 other = AddDive(ManualDive({{"LIFETIMEDIVENO", 2}, {"LOCID", loc}}));
    Show(id);
    // Confirming the deletion clears `LOCID` on every dive that used the entry, not just the one
    // shown, and also clears it in `gv.CurrentDive`.
    dialogs.ExpectMsg("Are you sure to want to delete location 'Aruba'?", MsgAnswer::Yes);
    Click(LocationSide(), "Delete");
    EXPECT_EQ(Rows("LOCATIONS"), 1);
    EXPECT_EQ(Stored(id, "LOCID").ToLong(), 0);
    EXPECT_EQ(Stored(other, "LOCID").ToLong(), 0);
    EXPECT_EQ(gv.CurrentDive.LOCID.ToLong(), 0);
    EXPECT_EQ(form->Location_Combo().Text(), "");
    emit form->MemoTxt().KeyDown(0);
    form->MemoTxt().SetText("x");
    ASSERT_TRUE(SaveAsMainWindow());
    EXPECT_EQ(Stored(id, "LOCID").ToLong(), 0);   // not Bonaire, the row left in the list
}

TEST_F(DiveCatalogTest, DeleteAnsweredNoKeepsTheEntry)
{
    const qint64 site = AddCatalogName(DiveSiteSide(), "Blue Hole");
    const qint64 id = AddDive(ManualDive({{"SITEID", site}}));
    Show(id);
    // Answering No leaves both the catalog row and the dive's link in place.
    dialogs.ExpectMsg("Are you sure to want to delete dive site 'Blue Hole'?", MsgAnswer::No);
    Click(DiveSiteSide(), "Delete");
    EXPECT_EQ(Rows("DIVESITES"), 1);
    EXPECT_EQ(Stored(id, "SITEID").ToLong(), site);
}

} // namespace
} // namespace kvl::test
