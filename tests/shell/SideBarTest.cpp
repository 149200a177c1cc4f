// The side bar: switching child forms, the no-dive rule and the per-key guards.
#include "tests/shell/CommandsTest.h"

#include "analysis/DetailsFrm.h"
#include "analysis/QueriesFrm.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "site_gear/LocationFrm.h"
#include "tests/support/NotesWhileShown.h"

#include <QPushButton>

namespace kvl::test {
namespace {

// The eight tool-bar keys, in the order ShownDiveItems is compared against, that a form showing
// the dive items puts on the bar; an empty list stands for all of them hidden, so the order here
// matters.
const QStringList kEightDiveItems{"LTD", "AddDive", "DeleteDive", "FirstDive", "LastDive", "PrevDive", "NextDive",
                                  "DeleteAllDives"};

// Helpers for reading the side bar's look back from its widgets, so each test can check what the
// diver sees and not only gv.ActiveFormID.
class SideBarTest : public CommandsTest {
protected:
    // The side-bar items that look selected.
    QStringList MarkedItems()
    {
        // Keys of button items whose Selected flag is set, in AllItems order; items of any other
        // kind are skipped even when selected.
        QStringList marked;
        for (const auto& item : Frm().SmartBar->AllItems())
            if (item->Selected() && item->Kind() == BarItemKind::Button)
                marked << item->Key();
        return marked;
    }
    // The side-bar buttons that are drawn pressed.
    QStringList PressedButtons()
    {
        // Reads the checked state of each button widget itself, which is separate from the item's
        // Selected flag, so a test can require both to agree.
        QStringList pressed;
        for (const auto& item : Frm().SmartBar->AllItems())
            if (item->Kind() == BarItemKind::Button && Frm().SmartBar->Button(item->Key())->isChecked())
                pressed << item->Key();
        return pressed;
    }
};

TEST_F(SideBarTest, EachItemOpensItsFormAndShowsOrHidesTheDiveItems)
{
    AddDives(3);
    struct Step {
        const char* key;
        int code;
        bool diveItems;
    };
    // Each key with the ActiveFormID it should give and whether the dive items should then be on
    // the bar; Location comes twice to show a return after forms that hide them, and Logo gives 0
    // yet keeps the dive items.
    const Step steps[] = {
        {"Personal", 1, false}, {"DiveComputer", 2, false}, {"Buddies", 4, true}, {"Location", 5, true},
        {"Details", 6, true},   {"Gear", 7, true},          {"History", 8, false}, {"Queries", 9, false},
        {"Location", 5, true},  {"Logo", 0, true},
    };
    for (const Step& step : steps) {
        Side(step.key);
        EXPECT_EQ(gv.ActiveFormID, step.code) << step.key;
        EXPECT_EQ(ShownDiveItems(), step.diveItems ? kEightDiveItems : QStringList{}) << step.key;
    }
    // PDCSettings appears only while the DiveComputer form is up, and Units stays hidden there;
    // switching to Personal takes PDCSettings away again.
    EXPECT_FALSE(ToolItem("PDCSettings").Visible());
    Side("DiveComputer");
    EXPECT_TRUE(ToolItem("PDCSettings").Visible());
    EXPECT_FALSE(ToolItem("Units").Visible());
    Side("Personal");
    EXPECT_FALSE(ToolItem("PDCSettings").Visible());
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

TEST_F(SideBarTest, AClosedFormOpensAgainFromItsItem)
{
    // The profile, companions, statistics and query forms keep their code when they
    // unload; closing them by the logo must not leave their items dead.
    AddDives(2);
    // Each form is opened, closed through Logo (ActiveFormID drops to None) and opened again,
    // which must give back the same code.
    for (const char* key : {"Details", "Buddies", "History", "Queries"}) {
        Side(key);
        const int code = gv.ActiveFormID;
        Side("Logo");
        EXPECT_EQ(gv.ActiveFormID, FormCode::None) << key;
        Side(key);
        EXPECT_EQ(gv.ActiveFormID, code) << key;
    }
}

TEST_F(SideBarTest, TheQueryFormIsHiddenNotUnloadedAndKeepsItsCriteria)
{
    AddDives(2);
    Side("Queries");
    QueriesFrm::Instance().QuerySQL = "Select * from DIVEDATA where DIVENO = 2";
    Side("Personal");
    // ASSERT stops the test here, since Instance is read below and needs the form to still exist.
    ASSERT_TRUE(QueriesFrm::Exists());
    EXPECT_FALSE(QueriesFrm::Instance().isVisible());
    Side("Queries");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Queries);
    EXPECT_EQ(QueriesFrm::Instance().QuerySQL, "Select * from DIVEDATA where DIVENO = 2");
}

TEST_F(SideBarTest, ClickingTheOpenFormsItemDoesNothing)
{
    AddDives(1);
    Side("Location");
    // The address of the open form is kept so a second click can be shown to leave that very
    // instance in place rather than rebuild it.
    const QWidget* before = &LocationFrm::Instance();
    Side("Location");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
    EXPECT_EQ(&LocationFrm::Instance(), before);
}

TEST_F(SideBarTest, ProfileOfADiveWithoutSamplesFallsBackToTheDiveRecord)
{
    AddDives(2);
    // Dive 1 is made a manual entry (DATATYPE 0) and dive 2 gets no depth, the two cases that each
    // refuse the profile with their own message.
    gv.DB->Execute("Update DIVEDATA set DATATYPE = 0 where LIFETIMEDIVENO = 1");
    gv.DB->Execute("Update DIVEDATA set MDEPTH = 0 where LIFETIMEDIVENO = 2");
    OpenLogOn(IdOf(1));
    dialogs.ExpectMsg("Dive Details is not available for Manual Entry Dive.");
    Side("Details");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);

    OpenLogOn(IdOf(2));
    dialogs.ExpectMsg("Dive Details is not available for dive with depth <=0.");
    Side("Details");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    // The refusal comes before the profile form is built, so no DetailsFrm instance is left
    // behind.
    EXPECT_FALSE(DetailsFrm::Exists());
}

TEST_F(SideBarTest, WithoutDivesOnlyTheDiverAndSettingsFormsOpen)
{
    OpenLogOn();
    Side("Personal");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    Side("DiveComputer");
    EXPECT_EQ(gv.ActiveFormID, FormCode::DiveComputer);
    // Buddies needs a dive but, unlike the items below, gives neither the no-dive message nor the
    // add question.
    Side("Buddies");   // closes the open form and shows nothing, without a word
    EXPECT_EQ(gv.ActiveFormID, FormCode::None);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());

    for (const char* key : {"Location", "Logo", "History"}) {
        dialogs.ExpectMsg("Please add new dive(s) before viewing further information.");
        int asked = 0;
        // Replaces the add-dive hook for this key only; it counts how often the add dialog is
        // offered and cancels it, so exactly one offer and no new row are expected.
        addDive = [&](AddDiveOption& dialog) {
            ++asked;
            dialog.CancelCmd->click();
        };
        Side(key);
        EXPECT_EQ(asked, 1) << key;
        EXPECT_EQ(ShownDiveItems(), QStringList{}) << key;
        EXPECT_EQ(Count("DIVEDATA"), 0);
    }
}

TEST_F(SideBarTest, OnlyTheItemOfTheFormOnScreenLooksSelected)
{
    AddDives(2);
    gv.DB->Execute("Update DIVEDATA set DATATYPE = 0 where LIFETIMEDIVENO = 1");
    OpenLogOn(IdOf(1));
    Side("Personal");
    EXPECT_EQ(MarkedItems(), QStringList{"Personal"});
    dialogs.ExpectMsg("Dive Details is not available for Manual Entry Dive.");
    Side("Details");   // falls back to the dive record
    EXPECT_EQ(MarkedItems(), QStringList{"Dive"});
    AnswerAddDive(LtdPlace::End);
    Side("Location");
    Tool("AddDive");   // ends with the dive record open
    EXPECT_EQ(MarkedItems(), QStringList{"Dive"});
    Side("Logo");
    EXPECT_EQ(MarkedItems(), QStringList{});
}

TEST_F(SideBarTest, AroundTheNoDiveMessageOnlyTheFormOnScreenIsMarked)
{
    struct Case {
        const char* shown;    // the form on screen, or nothing
        const char* clicked;  // an item that needs a dive
    };
    const Case cases[] = {
        {"", "Location"},          {"Personal", "Dive"},       {"Personal", "Location"},
        {"DiveComputer", "History"}, {"Personal", "Details"},
    };
    // Each time a message is shown, marks stores the pressed buttons at that moment, so the
    // marking can be checked while the no-dive message is up, not only after it closes.
    NotesWhileShown marks(dialogs, [this] { return PressedButtons(); });
    // Messages go through marks for this test, and the plain dialogs are put back at the end so
    // later code sees the usual handler.
    InstallDialogs(&marks);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " then " + c.clicked);
        OpenLogOn();
        if (*c.shown)
            Side(c.shown);
        marks.shown.clear();
        dialogs.ExpectMsg("Please add new dive(s) before viewing further information.");
        AnswerAddDive(LtdPlace::None);
        Frm().SmartBar->Button(c.clicked)->click();   // as the user clicks
        const QStringList expected = *c.shown ? QStringList{c.shown} : QStringList{};
        // Exactly one snapshot is expected, taken while the no-dive message shows, holding only
        // the form that was already on screen.
        EXPECT_EQ(marks.shown, QList<QStringList>{expected}) << "while the message shows";
        EXPECT_EQ(MarkedItems(), expected);
        EXPECT_EQ(PressedButtons(), expected);
        // Closes whatever form is left so the next case starts from a log with nothing on screen.
        Frm().CloseChildForm(gv.ActiveFormID);
    }
    InstallDialogs(&dialogs);
}

TEST_F(SideBarTest, AnAddCancelledForWantOfDivesBringsBackTheFormLeft)
{
    OpenLogOn();
    Side("Personal");
    dialogs.ExpectMsg("Please add new dive(s) before viewing further information.");
    AnswerAddDive(LtdPlace::None);
    // With no dives, Dive brings up the no-dive message and the add is cancelled; the Personal
    // form left behind must come back, caption included.
    Side("Dive");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    EXPECT_EQ(Frm().ChildCaption(), "Personal");
}

TEST_F(SideBarTest, AHiddenQueryFormTakesItsCaptionAway)
{
    AddDives(1);
    Side("Queries");
    EXPECT_EQ(Frm().ChildCaption(), "Queries");
    Side("Logo");
    EXPECT_EQ(Frm().ChildCaption(), "");
}

} // namespace
} // namespace kvl::test
