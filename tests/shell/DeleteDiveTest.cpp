// Deleting one dive or all dives from the tool bar.
#include "tests/shell/CommandsTest.h"
#include "tests/support/Files.h"

#include "dive/DiveFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "tests/support/ProgressCancel.h"


namespace kvl::test {
namespace {

// Tests for the tool bar's DeleteDive and DeleteAllDives commands, run on dives made by AddDives.
// Each test queues the expected questions and answers with ExpectMsg before the Tool click that
// raises them, then checks the stored lifetime numbers by date, the current dive, the active form
// and the dive items shown. A deletion first asks one question that names the current dive's
// lifetime number. A No, a failed write, a rolled-back transaction or a Cancel of the progress
// window leaves every DIVEDATA row in place.
class DeleteDiveTest : public CommandsTest {};

using DatedNumbers = std::vector<std::pair<QString, qint64>>;

TEST_F(DeleteDiveTest, DeletingADiveClosesTheGapAndShowsTheFirstDive)
{
    AddDives(5);
    const qint64 third = IdOf(3);
    // The dive is made current before the record opens, so the question names #3.
    OpenLogOn(third);
    Side("Dive");
    dialogs.ExpectMsg("Are you sure to want to delete dive #3?", MsgAnswer::Yes);
    Tool("DeleteDive");
    EXPECT_EQ(dialogs.Messages().back().title, "Delete dive");
    // AddDives dates the dives 2009/01/01 to 2009/01/05. Deleting the 01/03 dive moves dives 4 and
    // 5 down to 3 and 4, so the numbers stay 1..4 with no gap.
    EXPECT_EQ(NumbersByDate(),
              (DatedNumbers{{"2009/01/01", 1}, {"2009/01/02", 2}, {"2009/01/04", 3}, {"2009/01/05", 4}}));
    EXPECT_EQ(Count("DIVEDATA", third), 0);
    // After the deletion the first dive of the browsed list is current, not a neighbour of the
    // dive that was deleted.
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 1);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_TRUE(gv.CurrentDiveCaption.startsWith("#1 "));
}

TEST_F(DeleteDiveTest, ADiveMovedByItsUnsavedDateIsDeletedUnderItsNewNumber)
{
    AddDives(5);
    OpenLogOn(IdOf(2));
    Side("Dive");
    MaskedEdit& date = DiveFrm::Instance().Masked1(DiveMasked::Date);
    date.setText("01/06/2009");   // after the fifth dive
    // KeyDown marks the date as edited and LostFocus takes the new text into the record, so the
    // record now holds an unsaved date.
    emit date.KeyDown(0);
    emit date.LostFocus();
    dialogs.ExpectMsg("Are you sure to want to delete dive #2?", MsgAnswer::Yes);
    Tool("DeleteDive");   // closing the record saves it first, renumbering it 5
    // The question was asked while the dive was still #2. Once saved, the dive moves past the
    // fifth dive, so the one deleted is the moved dive, and the dives dated 01/01, 01/03, 01/04
    // and 01/05 are renumbered 1..4.
    EXPECT_EQ(NumbersByDate(),
              (DatedNumbers{{"2009/01/01", 1}, {"2009/01/03", 2}, {"2009/01/04", 3}, {"2009/01/05", 4}}));
}

TEST_F(DeleteDiveTest, AFailedDeletionRenumbersNothing)
{
    AddDives(3);
    OpenLogOn(IdOf(2));
    // With the table gone, the deletion fails partway through. The numbers must still read 1..3
    // afterwards.
    gv.DB->Execute("Drop table PHOTOS");
    dialogs.ExpectMsg("Are you sure to want to delete dive #2?", MsgAnswer::Yes)
        .ExpectMsg("Deleting dive error #8.");
    Tool("DeleteDive");
    EXPECT_EQ(NumbersByDate(), (DatedNumbers{{"2009/01/01", 1}, {"2009/01/02", 2}, {"2009/01/03", 3}}));
}

TEST_F(DeleteDiveTest, NoKeepsTheDive)
{
    AddDives(2);
    // On a No the form on screen stays where it was, here the location form.
    Side("Location");
    dialogs.ExpectMsg("Are you sure to want to delete dive #1?", MsgAnswer::No);
    Tool("DeleteDive");
    EXPECT_EQ(Count("DIVEDATA"), 2);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
}

TEST_F(DeleteDiveTest, EnterOnADeleteQuestionAnswersNo)
{
    AddDives(2);
    dialogs.ExpectMsg("Are you sure to want to delete dive #1?", MsgAnswer::No)
        .ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::No);
    Tool("DeleteDive");
    Tool("DeleteAllDives");
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    for (const Prompt& asked : dialogs.Messages()) {
        // The default button is the second one (No), so Enter on either question keeps the dives.
        EXPECT_EQ(asked.defaultButton, MsgDefault::Second) << qPrintable(asked.text);
        EXPECT_EQ(asked.icon, MsgIcon::Critical) << qPrintable(asked.text);
    }
    EXPECT_EQ(Count("DIVEDATA"), 2);
}

TEST_F(DeleteDiveTest, DeletingTheOnlyDiveShowsTheDiversForm)
{
    AddDives(1);
    Side("Dive");
    dialogs.ExpectMsg("Are you sure to want to delete dive #1?", MsgAnswer::Yes);
    Tool("DeleteDive");
    EXPECT_EQ(Count("DIVEDATA"), 0);
    // With no dive left, the current id and the current dive's lifetime number both read -1, and
    // the LTD caption is empty.
    EXPECT_EQ(gv.CurrentDiveID, -1);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), -1);
    EXPECT_EQ(ToolItem("LTD").Text(), "");
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    EXPECT_EQ(ShownDiveItems(), QStringList{});
}

// A dive shown is asked about and deleted whatever its lifetime number, -1 too; with no
// dive left, nothing is asked.
TEST_F(DeleteDiveTest, ADiveNumberedMinusOneIsAskedAboutAndDeleted)
{
    AddDives(1);
    const qint64 id = IdOf(1);
    // The lifetime number is written straight into the log, so the dive carries -1, the same value
    // the current dive reads when there is no dive at all.
    gv.DB->Execute("Update DIVEDATA set LIFETIMEDIVENO = -1 where DIVEID = ?", {id});
    OpenLogOn(static_cast<qint32>(id));
    Side("Dive");
    ASSERT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), -1);
    dialogs.ExpectMsg("Are you sure to want to delete dive #-1?", MsgAnswer::Yes);
    Tool("DeleteDive");
    EXPECT_EQ(Count("DIVEDATA"), 0);
    EXPECT_EQ(gv.CurrentDiveID, -1);
    // No message is queued here, so any question raised would be an unexpected message.
    Tool("DeleteDive");   // no dive: nothing is asked
}

TEST_F(DeleteDiveTest, DeletingANewDiveLeavesNoLaterQuestion)
{
    AddDives(3);
    AnswerAddDive(LtdPlace::Beginning);
    Tool("AddDive");
    // The dive added at the beginning becomes current as a new, not yet saved dive numbered 1.
    ASSERT_TRUE(gv.IsNewDive);
    dialogs.ExpectMsg("Are you sure to want to delete dive #1?", MsgAnswer::Yes);
    Tool("DeleteDive");
    EXPECT_FALSE(gv.IsNewDive);
    EXPECT_EQ(NumbersByDate(), (DatedNumbers{{"2009/01/01", 1}, {"2009/01/02", 2}, {"2009/01/03", 3}}));
    // IsNewDive was cleared by the deletion, so moving on raises no save question.
    Tool("NextDive");   // no question: nothing was edited
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 2);
}

TEST_F(DeleteDiveTest, AfterDeletingAllDivesADiveCanBeAddedAgain)
{
    AddDives(3);
    Side("Dive");
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
    Tool("DeleteAllDives");
    EXPECT_EQ(Count("DIVEDATA"), 0);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    EXPECT_EQ(ToolItem("LTD").Text(), "");

    // The dialog is answered with a typed number of 1 on the now empty log.
    AnswerAddDive(LtdPlace::Beginning, "1");
    Tool("AddDive");
    EXPECT_EQ(Count("DIVEDATA"), 1);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 1);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

TEST_F(DeleteDiveTest, AfterDeletingAllDivesTheDiveItemsStayAwayAndNoGoneDiveComesBack)
{
    AddDives(3);
    Side("Dive");
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
    Tool("DeleteAllDives");
    Side("Buddies");   // closing the diver's form shows the dive items only for a log with dives
    EXPECT_EQ(ShownDiveItems(), QStringList{});
    // On the empty log FirstDive finds nothing, so no deleted dive is brought back from the
    // browsed set.
    Tool("FirstDive");
    EXPECT_EQ(gv.CurrentDiveID, -1);
    EXPECT_TRUE(gv.rsDiveData->EOF());
}

// Deleting every dive of a big log takes a while behind a progress window; its Cancel
// leaves the log as it was, byte for byte, and the dive shown.
TEST_F(DeleteDiveTest, CancelOfDeleteAllDivesLeavesTheLogAsItWas)
{
    AddDives(3);
    Side("Dive");
    const qint32 current = gv.CurrentDiveID;
    const auto fileBytes = [] { return FileBytes(gv.LogFilePath); };
    const QByteArray before = fileBytes();
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
    // Queues a press of Cancel on the next progress window, which is the one shown by the
    // deletion.
    CancelTheComingProgress();
    Tool("DeleteAllDives");
    EXPECT_EQ(Count("DIVEDATA"), 3);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(gv.CurrentDiveID, current);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    // The only message is the question: a Cancel is not reported as an error.
    EXPECT_EQ(dialogs.Messages().size(), 1u);   // nothing more is said
}

TEST_F(DeleteDiveTest, DeleteAllDivesThatCannotBeSavedTellsTheDiverAndKeepsTheDives)
{
    AddDives(3);
    Side("Dive");
    const qint32 current = gv.CurrentDiveID;
    // Deleting a dive throws the whole deletion away, so it cannot be committed.
    gv.DB->Execute("CREATE TRIGGER dives_kept BEFORE DELETE ON DIVEDATA BEGIN SELECT RAISE(ROLLBACK, 'kept'); END");
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes)
        .ExpectMsg("Could not delete all dives.");
    Tool("DeleteAllDives");
    EXPECT_EQ(Count("DIVEDATA"), 3);
    EXPECT_EQ(gv.CurrentDiveID, current);
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.Messages().back().title, "Delete all dives");
}

} // namespace
} // namespace kvl::test
