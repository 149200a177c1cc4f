// The four navigation buttons, with the dive record's save question.
#include "tests/shell/CommandsTest.h"
#include "tests/support/ReaderListening.h"

#include "dive/DiveFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveRows.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/StateCodes.h"

#include <functional>

namespace kvl::test {
namespace {

// Each test starts on the dive form with five added dives and dive #1 shown, so the expectations
// count lifetime numbers from 1 to 5.
class NavigationTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        AddDives(5);
        Side("Dive");
    }
    // The current dive's number, checked against the list's position and the bar.
    qint64 Current()
    {
        // Current checks that four views of the current dive agree: the list's cursor row, the
        // tool bar's caption, the id found by lifetime number, and the caption's "#n " prefix. For
        // dive 3, the caption must start "#3 ".
        EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), gv.CurrentDiveID);
        EXPECT_EQ(Frm().SmartUI1->Items("LTD").Text(), gv.CurrentDiveCaption);
        const qint64 ltd = gv.CurrentDive.LIFETIMEDIVENO.ToLong();
        EXPECT_EQ(gv.CurrentDiveID, IdOf(ltd));
        EXPECT_TRUE(gv.CurrentDiveCaption.startsWith(QString("#%1 ").arg(ltd))) << gv.CurrentDiveCaption.toStdString();
        return ltd;
    }
};

TEST_F(NavigationTest, TheFourButtonsWalkTheList)
{
    // Traced from #1: Next gives 2, Last gives 5, and Next at the end stays 5. Prev gives 4, First
    // gives 1, and Prev at the start stays 1. The buttons never wrap around.
    const std::pair<const char*, qint64> steps[] = {
        {"NextDive", 2}, {"LastDive", 5}, {"NextDive", 5}, {"LastDive", 5}, {"PrevDive", 4},
        {"FirstDive", 1}, {"PrevDive", 1}, {"NextDive", 2},
    };
    for (const auto& [key, ltd] : steps) {
        Tool(key);
        EXPECT_EQ(Current(), ltd) << key;
        EXPECT_EQ(gv.ActiveFormID, FormCode::Dive) << key;
    }
    // Moves past either end are silent: no message was shown in any step.
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

// The keys stay on the arrow button: a reader is told the dive each step shows.
TEST_F(NavigationTest, AReaderIsToldTheDiveEachStepShows)
{
    // The listener is made before the moves so that it hears every notice they send.
    test::ReaderListening reader;
    QStringList shown;
    for (const char* key : {"NextDive", "LastDive", "FirstDive"}) {
        Tool(key);
        shown << gv.CurrentDiveCaption;
    }
    EXPECT_EQ(reader.Notices(), shown);
    // The first step, Next from #1, is told as dive #2.
    EXPECT_TRUE(shown.front().startsWith("#2 ")) << shown.front().toStdString();
}

// Every move in this loop lands on a different dive, so the count of exactly one load per move is
// checked in each of the four forms.
TEST_F(NavigationTest, AMoveLoadsTheDiveOnceInEveryForm)
{
    for (const char* key : {"Dive", "Location", "Buddies", "Logo"}) {
        Side(key);
        for (const char* move : {"NextDive", "LastDive", "FirstDive"}) {
            // This is the load counter before the move; the difference after it must be exactly
            // one.
            const quint64 before = CurrentDiveLoads();
            Tool(move);
            EXPECT_EQ(CurrentDiveLoads() - before, 1u) << key << " " << move;
        }
    }
    Side("Dive");
    Tool("LastDive");
    EXPECT_EQ(Current(), 5);   // the one load was of the dive moved to
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

// The load looks the names up in the scratch members (tests/shell/core); here is
// what the user sees of it: each dive's own names, none left from the dive before.
TEST_F(NavigationTest, TheRecordShowsEachDivesLocationAndSiteByName)
{
    gv.DB->Execute("Insert into LOCATIONS (LOCATIONNAME) values ('Red Sea')");
    const qint64 loc = gv.DB->LastInsertId();
    // The doubled quotes in the SQL literal store "O'Neil's Reef", so the name is checked with
    // apostrophes in it.
    gv.DB->Execute("Insert into DIVESITES (DIVESITE) values ('O''Neil''s Reef')");
    const qint64 site = gv.DB->LastInsertId();
    gv.DB->Execute("Update DIVEDATA set LOCID = ?, SITEID = ? where DIVEID = ?", {loc, site, IdOf(2)});
    Side("Personal");   // the record comes back with the new names in its lists
    // Reopening on dive #1 makes the first Next land on dive #2, the only dive given names.
    OpenLogOn(IdOf(1));
    Side("Dive");
    // Dive #3 has no names, so the middle step proves the boxes are emptied rather than left
    // showing dive #2's names.
    const std::tuple<const char*, QString, QString> steps[] = {
        {"NextDive", "Red Sea", "O'Neil's Reef"}, {"NextDive", "", ""}, {"PrevDive", "Red Sea", "O'Neil's Reef"}};
    for (const auto& [key, location, diveSite] : steps) {
        Tool(key);
        EXPECT_EQ(DiveFrm::Instance().Location_Combo().Text(), location) << key;
        EXPECT_EQ(DiveFrm::Instance().DiveSite_Combo().Text(), diveSite) << key;
    }
}

TEST_F(NavigationTest, AnEditedDiveIsOfferedForSaving)
{
    EditMemo("Wreck");
    // Yes saves dive #1's memo before the move to #2.
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes);
    Tool("NextDive");
    EXPECT_EQ(Stored(IdOf(1), "MEMO").ToString(), "Wreck");
    EXPECT_EQ(Current(), 2);

    EditMemo("Reef");
    // No throws the edit on dive #2 away, and the dive count stays at 5: nothing is deleted.
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No);
    Tool("FirstDive");
    EXPECT_EQ(Stored(IdOf(2), "MEMO").ToString(), "");
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Count("DIVEDATA"), 5);
}

// No to the question throws the typed edit away, so Escape must not answer it: the
// record stays with its typing until the diver chooses.
TEST_F(NavigationTest, EscapeOnTheSaveQuestionKeepsTheEditUntilTheDiverChooses)
{
    const char question[] = "Do you want to save the changes?";
    // The three roads start from #1 and go to #2, then #4, then #1 again. Each one leaves the
    // shown dive, so the question comes up each time.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"NextDive", [this] { Tool("NextDive"); }},
        {"PickDive", [this] { PickDive(IdOf(4)); }},
        {"FirstDive", [this] { Tool("FirstDive"); }},
    };
    for (const auto& [road, go] : roads) {
        SCOPED_TRACE(road);
        const qint64 shown = gv.CurrentDiveID;
        const QString memo = QStringLiteral("O'Neil wreck via %1").arg(road);
        EditMemo(memo);
        // Escape is scripted first and Yes second. The question must come up again after Escape,
        // or the Yes answer would go unused.
        dialogs.ExpectEscape(question).ExpectMsg(question, MsgAnswer::Yes);
        go();
        dialogs.VerifyAllUsed();
        // The question's last showing carries MsgEscape::None.
        EXPECT_EQ(dialogs.Messages().back().escape, MsgEscape::None);
        EXPECT_EQ(Stored(shown, "MEMO").ToString(), memo);
        // Once Yes is given, the move still takes place.
        EXPECT_NE(gv.CurrentDiveID, shown);
    }
}

TEST_F(NavigationTest, NoToANewDiveLeavesTheLogAsBeforeTheAdd)
{
    // The new dive is put at number 3, so after No the moves count from that place. Next lands on
    // the old #3 (dated 2009/01/03), Prev on #2, First on #1, and Last on #5.
    const std::pair<const char*, const char*> cases[] = {
        // where the dive goes back to, by the date of the dive shown after
        {"NextDive", "2009/01/03"}, {"PrevDive", "2009/01/02"}, {"FirstDive", "2009/01/01"},
        {"LastDive", "2009/01/05"},
    };
    // Every round must give back exactly this numbering by date.
    const auto before = NumbersByDate();
    for (const auto& [key, landsOn] : cases) {
        AnswerAddDive(LtdPlace::Middle, "3");
        Tool("AddDive");
        const qint64 added = gv.CurrentDiveID;
        ASSERT_TRUE(gv.IsNewDive);
        dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No);
        Tool(key);
        EXPECT_EQ(NumbersByDate(), before) << key;
        // Neither of the new dive's two rows may survive the No answer.
        EXPECT_EQ(Count("DIVEDATA", added), 0) << key;
        EXPECT_EQ(Count("DIVE_DC_SETTINGS", added), 0) << key;
        EXPECT_FALSE(gv.IsNewDive) << key;
        // Current is called only for its agreement checks.
        Current();
        EXPECT_EQ(gv.CurrentDive.DIVEDATE, landsOn) << key;
    }
    // A later No on an existing dive deletes nothing.
    EditMemo("Drift");
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No);
    Tool("NextDive");
    EXPECT_EQ(NumbersByDate(), before);
}

TEST_F(NavigationTest, NoToANewDiveOnExitLeavesTheLogAsBeforeTheAdd)
{
    const auto before = NumbersByDate();
    AnswerAddDive(LtdPlace::Middle, "3");
    Tool("AddDive");
    // Exit asks two questions in turn: the save question first, then the backup question.
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No)
        .ExpectMsg("Do you want to backup your PC Vavedaver Program Data?", MsgAnswer::No);
    Tool("Exit");
    // Exit closed the log, so it is reopened to read what was kept.
    gv.DB = db::Database::Open(logPath);
    EXPECT_EQ(NumbersByDate(), before);
    // There are five settings rows, one for each original dive; none is left from the discarded
    // one.
    EXPECT_EQ(Count("DIVE_DC_SETTINGS"), 5);
}

TEST_F(NavigationTest, ARefusedRecordKeepsTheUserOnTheDive)
{
    MaskedEdit& date = DiveFrm::Instance().Masked1(DiveMasked::Date);
    // The key press marks the record as edited, as typing would.
    emit date.KeyDown(0);
    date.setText("13/45/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    // The refused date stops the move: the change flag shows kDiveRefused, and dive #1 stays shown
    // on the dive form.
    Tool("NextDive");
    EXPECT_EQ(gv.DiveChanged, kDiveRefused);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

TEST_F(NavigationTest, AnotherFormsMoveAsksAboutTheEditedDiveAndShowsTheNewOne)
{
    EditMemo("Wall");
    // The list and the id are moved behind the dive form's back, so the form still holds dive #1's
    // edit.
    gv.rsDiveData->MoveLast();   // as the statistics form moves the list
    gv.CurrentDiveID = gv.rsDiveData->Field("DIVEID").ToLong();
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes);
    // The update asks about dive #1, saves it, and then loads dive #5, whose memo stays empty.
    Frm().UpdateMDIInfo(true);
    EXPECT_EQ(Stored(IdOf(1), "MEMO").ToString(), "Wall");
    EXPECT_EQ(Stored(IdOf(5), "MEMO").ToString(), "");
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 5);
}

TEST_F(NavigationTest, PrintingSavesTheEditWithoutAsking)
{
    EditMemo("Kelp");
    // No message was scripted, so any question here would fail the empty-list check below.
    Frm().SaveChildFormChanges(3);
    EXPECT_EQ(Stored(IdOf(1), "MEMO").ToString(), "Kelp");
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

TEST_F(NavigationTest, ImportAndSortDoNothing)
{
    Tool("NextDive");
    const RowId id = gv.CurrentDiveID;
    // Both clicks come from dive #2 and must leave the dive, the form and the messages as they
    // were.
    Frm().SmartUI1_ItemClick("Import");
    Frm().SmartUI1_ItemClick("Sort");
    EXPECT_EQ(gv.CurrentDiveID, id);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

TEST_F(NavigationTest, SaveWritesTheOpenRecordWithoutAsking)
{
    EditMemo("Cave");
    // Save shows no message, unlike a move.
    Tool("Save");
    EXPECT_EQ(Stored(IdOf(1), "MEMO").ToString(), "Cave");
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

} // namespace
} // namespace kvl::test
