// The tool bar's "AddDive": the dialog's choice, the numbers that make room, and
// the dive that becomes current.
#include "tests/shell/CommandsTest.h"
#include "tests/support/KeyPresses.h"

#include "device/CommFrm.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/DiveRows.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/SystemServices.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace kvl::test {
namespace {

// Adds two readers of DIVEDATA to CommandsTest: the old dives' numbers in date order, and the
// number of the added dive.
class AddDiveTest : public CommandsTest {
protected:
    // Lifetime numbers of the five old dives (by date) and of the new one (today).
    std::vector<qint64> OldNumbers()
    {
        std::vector<qint64> numbers;
        // Only dates in 2009, as AddDives writes them, are kept, so a dive stored with any other
        // date is left out of the list.
        for (const auto& [date, ltd] : NumbersByDate())
            if (date.startsWith("2009"))
                numbers.push_back(ltd);
        return numbers;
    }
    qint64 NewDiveNumber()
    {
        // AddDives and this file's download callbacks store DATATYPE 1, so the row with DATATYPE 0
        // is the one the tool bar's add stored.
        return gv.DB->Scalar("Select LIFETIMEDIVENO from DIVEDATA where DATATYPE = 0").ToLong();
    }
};

TEST_F(AddDiveTest, ANewDiveTakesItsPlaceAndTheLaterDivesMoveUp)
{
    struct Case {
        LtdPlace place;
        const char* typed;
        std::vector<qint64> old;
        qint64 added;
    };
    // With old dives 1 to 5: Beginning gives the new dive 1 and moves all five to 2 to 6. Middle
    // with 3 takes 3 and moves 3, 4, 5 to 4, 5, 6. End takes 5 + 1 = 6 and moves none. Middle with
    // 40 lies past the last dive, so none moves.
    const Case cases[] = {
        {LtdPlace::Beginning, "", {2, 3, 4, 5, 6}, 1},
        {LtdPlace::Middle, "3", {1, 2, 4, 5, 6}, 3},
        {LtdPlace::End, "", {1, 2, 3, 4, 5}, 6},
        {LtdPlace::Middle, "40", {1, 2, 3, 4, 5}, 40},   // no upper bound
    };
    for (const Case& c : cases) {
        // Each case starts from an empty DIVEDATA, so the previous case's added dive does not
        // carry over.
        gv.DB->Execute("Delete from DIVEDATA");
        AddDives(5);
        // The Location form is open before the add, so the ActiveFormID check shows that the add
        // switched to the dive record.
        Side("Location");
        AnswerAddDive(c.place, c.typed);
        Tool("AddDive");
        EXPECT_EQ(OldNumbers(), c.old) << c.typed;
        EXPECT_EQ(NewDiveNumber(), c.added) << c.typed;
        // The current id, the recordset's cursor and the loaded CurrentDive must all agree on the
        // new dive.
        EXPECT_EQ(gv.CurrentDiveID, IdOf(c.added));
        EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), gv.CurrentDiveID);
        EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), c.added);
        EXPECT_TRUE(gv.IsNewDive);
        EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);   // the dive record shows the new dive
        EXPECT_EQ(gv.CurrentDiveCaption.section(' ', 0, 0), QString("#%1").arg(c.added));
        EXPECT_EQ(Frm().SmartUI1->Items("LTD").Text(), gv.CurrentDiveCaption);
        EXPECT_EQ(Count("DIVE_DC_SETTINGS", gv.CurrentDiveID), 1);
    }
}

TEST_F(AddDiveTest, AFailedAddLeavesTheNumbersAsTheyWere)
{
    AddDives(3);
    // The trigger aborts every insert into DIVE_DC_SETTINGS, so the add fails at the new dive's
    // settings row. Beginning is chosen so that all three old numbers would have moved.
    gv.DB->Execute("Create trigger NoSettings before insert on DIVE_DC_SETTINGS begin "
                   "select raise(abort, 'refused'); end");
    dialogs.ExpectMsg("Could not initial new manual dive.");
    AnswerAddDive(LtdPlace::Beginning);
    Tool("AddDive");
    EXPECT_EQ(OldNumbers(), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(Count("DIVEDATA"), 3);
}

TEST_F(AddDiveTest, ALogThatTakesNoWritesSaysSoAndAddsNothing)
{
    AddDives(3);
    // The guard refuses by throwing WriteRefused with the damaged-log text for the log's path.
    // That same text is the message the add must show.
    gv.DB->GuardWrites([](db::Database& log) { throw db::WriteRefused(DamagedLogText(log.Path())); });
    dialogs.ExpectMsg(DamagedLogText(gv.DB->Path()));
    AnswerAddDive(LtdPlace::Beginning);
    Tool("AddDive");
    EXPECT_EQ(OldNumbers(), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(Count("DIVEDATA"), 3);
}

TEST_F(AddDiveTest, TheFirstDiveOfAnEmptyLogTakesTheNumberTyped)
{
    OpenLogOn();
    // With no dives only the beginning can be chosen: its box is editable and starts at 1, and the
    // other places are disabled. The typed 150 becomes the first number.
    addDive = [](AddDiveOption& dialog) {
        EXPECT_FALSE(dialog.Text1[0]->isReadOnly());
        EXPECT_EQ(dialog.Text1[0]->text(), "1");
        EXPECT_TRUE(dialog.Option2[0]->isChecked());
        EXPECT_FALSE(dialog.Option2[1]->isEnabled());
        EXPECT_FALSE(dialog.Option2[2]->isEnabled());
        dialog.Text1[0]->setText("150");
        dialog.OKCmd->click();
    };
    Tool("AddDive");
    EXPECT_EQ(gv.AddDiveMode, kAddAtBeginning);
    EXPECT_EQ(NewDiveNumber(), 150);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(150));
}

TEST_F(AddDiveTest, TheBoxesShowTheFirstAndTheNextNumber)
{
    AddDives(3);
    gv.DB->Execute("Update DIVEDATA set LIFETIMEDIVENO = LIFETIMEDIVENO + 39");   // 40, 41, 42
    addDive = [](AddDiveOption& dialog) {
        // The first box shows the lowest number, 40, and the second shows one past the highest, 42
        // + 1 = 43. The first box is read-only once dives exist.
        EXPECT_EQ(dialog.Text1[0]->text(), "40");
        EXPECT_EQ(dialog.Text1[1]->text(), "43");
        EXPECT_TRUE(dialog.Text1[0]->isReadOnly());
        EXPECT_TRUE(dialog.Option2[2]->isEnabled());
        // A locked box takes no text by an input method or through the accessibility interface.
        for (QLineEdit* box : {dialog.Text1[0], dialog.Text1[1]}) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8("\u00e9"));
            QApplication::sendEvent(box, &commit);
            QAccessible::queryAccessibleInterface(box)->editableTextInterface()->insertText(0, "7");
        }
        EXPECT_EQ(dialog.Text1[0]->text(), "40");
        EXPECT_EQ(dialog.Text1[1]->text(), "43");
        dialog.CancelCmd->click();
    };
    Tool("AddDive");
    EXPECT_EQ(gv.AddDiveMode, kAddCancelled);
}

TEST_F(AddDiveTest, ABadTypedNumberIsRefusedAndTheDialogStaysOpen)
{
    AddDives(3);
    // Zero, empty, letters, a fraction and a negative are all refused the same way. The message is
    // queued again on each pass because each showing uses one up.
    for (const char* typed : {"0", "", "abc", "2.5", "-1"}) {
        dialogs.ExpectMsg("Life Time Dive Number should be greater than 0.");
        addDive = [&](AddDiveOption& dialog) {
            dialog.Option2[2]->setChecked(true);
            dialog.Text1[2]->setText(typed);
            dialog.OKCmd->click();
            // A refused number empties the box, and the dialog stays open with no place recorded.
            // reject then ends the modal run as a cancel.
            EXPECT_TRUE(dialog.Text1[2]->text().isEmpty()) << typed;
            EXPECT_EQ(dialog.result(), 0) << typed;   // still open
            EXPECT_EQ(gv.AddDiveMode, kAddCancelled) << typed;
            dialog.reject();                           // then closed by its title bar
        };
        Tool("AddDive");
        EXPECT_EQ(gv.AddDiveMode, kAddCancelled) << typed;
    }
    EXPECT_EQ(Count("DIVEDATA"), 3);
    EXPECT_EQ(OldNumbers(), (std::vector<qint64>{1, 2, 3}));
}

// A place is chosen by its option, a click on its box or typing into the box; the focus
// passing a box by Tab or Shift+Tab leaves the choice as it was, and OK adds there.
TEST_F(AddDiveTest, OnlyAClickOrTypingInABoxChoosesItsPlaceNeverTheFocusPassingByTab)
{
    const struct {
        const char* way;
        std::function<void(AddDiveOption&)> act;
        int mode;
    } cases[] = {
        {"Tab from the end's option to OK",
         [](AddDiveOption& dialog) {
             ASSERT_TRUE(EventsUntil([&] { return dialog.Option2[1]->hasFocus(); }));
             // At most eight presses, so if focus never reaches OK the loop ends instead of
             // hanging, and the checks that follow fail.
             for (int tab = 0; tab < 8 && !dialog.OKCmd->hasFocus(); ++tab)
                 PressKey(Qt::Key_Tab);
         },
         kAddAfterLast},
        {"Tab to OK, back by Shift+Tab across the boxes and on again",
         [](AddDiveOption& dialog) {
             ASSERT_TRUE(EventsUntil([&] { return dialog.Option2[1]->hasFocus(); }));
             for (int tab = 0; tab < 8 && !dialog.OKCmd->hasFocus(); ++tab)
                 PressKey(Qt::Key_Tab);
             for (int tab = 0; tab < 8 && !dialog.Option2[1]->hasFocus(); ++tab)
                 PressKey(Qt::Key_Backtab);
             for (int tab = 0; tab < 8 && !dialog.OKCmd->hasFocus(); ++tab)
                 PressKey(Qt::Key_Tab);
         },
         kAddAfterLast},
        {"a click on the middle box and a number typed",
         [](AddDiveOption& dialog) {
             // A mouse press at the middle box's centre, followed by the mouse-reason focus a real
             // click brings; after this the middle option must be checked.
             const QPoint inside = dialog.Text1[2]->rect().center();
             QMouseEvent press(QEvent::MouseButtonPress, inside, dialog.Text1[2]->mapToGlobal(inside), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(dialog.Text1[2], &press);
             dialog.Text1[2]->setFocus(Qt::MouseFocusReason);   // as the click gives it
             EXPECT_TRUE(dialog.Option2[2]->isChecked());
             TypeText("2");
         },
         kAddAtTypedNumber},
        {"a number typed into the middle box reached by Tab",
         [](AddDiveOption& dialog) {
             // Tab reaches the middle box while the end stays chosen; only the typed 2 then
             // chooses the middle.
             ASSERT_TRUE(EventsUntil([&] { return dialog.Option2[1]->hasFocus(); }));
             for (int tab = 0; tab < 8 && !dialog.Text1[2]->hasFocus(); ++tab)
                 PressKey(Qt::Key_Tab);
             EXPECT_TRUE(dialog.Option2[1]->isChecked());
             TypeText("2");
         },
         kAddAtTypedNumber},
    };
    AddDives(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        addDive = [&](AddDiveOption& dialog) {
            // Every case starts with the end chosen and its option focused. The dialog is shown
            // active so that key presses reach it.
            dialog.Option2[1]->setChecked(true);
            ASSERT_TRUE(ShowActive(dialog));
            dialog.Option2[1]->setFocus(Qt::TabFocusReason);
            c.act(dialog);
            // The Tab-only cases must end with OK focused and the end still chosen.
            if (c.mode == kAddAfterLast) {
                EXPECT_TRUE(dialog.OKCmd->hasFocus());
                EXPECT_TRUE(dialog.Option2[1]->isChecked());
            }
            PressKey(Qt::Key_Return);
            dialog.hide();
        };
        Tool("AddDive");
        EXPECT_EQ(gv.AddDiveMode, c.mode);
    }
    EXPECT_EQ(Count("DIVEDATA"), 3 + std::size(cases));
}

TEST_F(AddDiveTest, OKWithoutAPlaceOrClosingTheDialogIsACancel)
{
    AddDives(2);
    Side("Location");
    // OK with no place checked counts as a cancel, and the form open before, Location, comes back.
    addDive = [](AddDiveOption& dialog) { dialog.OKCmd->click(); };   // no place chosen
    Tool("AddDive");
    EXPECT_EQ(gv.AddDiveMode, kAddCancelled);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);   // the form open before is shown again

    addDive = [](AddDiveOption& dialog) { dialog.close(); };
    Tool("AddDive");
    EXPECT_EQ(gv.AddDiveMode, kAddCancelled);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
    EXPECT_EQ(Count("DIVEDATA"), 2);
}

TEST_F(AddDiveTest, TheBuiltInModelIsRestoredAndTheChoiceRemembered)
{
    AddDives(1);
    // The model's row is removed so the add must store it again, with the 6774 that AddDives
    // writes into MODELID.
    gv.DB->Execute("Delete from DC_PROPERTIES where MODELNAME = 'QX07'");
    AnswerAddDive(LtdPlace::End, {}, true);
    Tool("AddDive");
    EXPECT_EQ(gv.DB->Scalar("Select MODELID from DC_PROPERTIES where MODELNAME = 'QX07'").ToLong(), 6774);
    // The mode adds the download flag to the place. The chosen model is remembered in
    // SelectedModel and under both registry keys.
    EXPECT_EQ(gv.AddDiveMode, kAddDownload + kAddAfterLast);
    EXPECT_EQ(gv.SelectedModel, "QX07");
    EXPECT_EQ(GetRegSetting(HKEY_CURRENT_USER, RegKeyVelk, "LastModelData"), "QX07");
    EXPECT_EQ(GetRegSetting(HKEY_CURRENT_USER, RegKeyKVL, "LastModelData"), "QX07");
}

TEST_F(AddDiveTest, ADownloadOpensTheDownloadWindowInModeThree)
{
    AddDives(3);
    OpenLogOn(IdOf(2));
    for (LtdPlace place : {LtdPlace::Beginning, LtdPlace::End, LtdPlace::Middle}) {
        // Cleared on each pass so that each place sees only its own CommFrm run. With comm unset,
        // nothing is stored.
        commModes.clear();
        AnswerAddDive(place, "2", true);
        Tool("AddDive");
        EXPECT_EQ(commModes, std::vector<int>{3});
        EXPECT_EQ(gv.CommMode, DownloadMode);
        // Nothing was stored: the dive that was current stays so, cursor and all.
        EXPECT_FALSE(gv.DivesAdded);
        EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
        EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), IdOf(2));
    }
    EXPECT_EQ(Count("DIVEDATA"), 3);
}

TEST_F(AddDiveTest, ADownloadedDiveBecomesCurrent)
{
    AddDives(3);
    AnswerAddDive(LtdPlace::End, {}, true);
    comm = [this](CommFrm& frm) {
        // After three dives, End's NewDiveLTD is given to the stored dive, which DiveStored
        // reports to the window; that dive, number 4, must then be current.
        const qint64 id = AddDive({{"LIFETIMEDIVENO", gv.NewDiveLTD}, {"DIVEDATE", "2009/02/01"}, {"DATATYPE", 1}});
        AddChildRow("DIVE_DC_SETTINGS", id);
        frm.DiveStored(id);
    };
    Tool("AddDive");
    EXPECT_TRUE(gv.DivesAdded);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(4));
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 4);
}

// The window renumbers the log by date after saving: the dives it stored land
// among the old ones, and the record opens on the earliest of them.
TEST_F(AddDiveTest, AfterADownloadTheRecordShowsTheEarliestDownloadedDive)
{
    AddDives(12);
    AnswerAddDive(LtdPlace::End, {}, true);
    qint64 earliest = 0;
    comm = [&](CommFrm& frm) {
        for (const char* when : {"2009/01/08 15:00", "2009/01/05 15:00", "2009/02/01 09:00"}) {
            const QStringList dateTime = QString(when).split(' ');
            const qint64 id = AddDive({{"LIFETIMEDIVENO", gv.NewDiveLTD}, {"DIVEDATE", dateTime[0]},
                                       {"DIVETIME", dateTime[1]}, {"DATATYPE", 1}});
            AddChildRow("DIVE_DC_SETTINGS", id);
            frm.DiveStored(id);
            // The 01/05 dive is the earliest of the three downloaded dives, so the record must
            // open on its id.
            if (dateTime[0] == "2009/01/05")
                earliest = id;
        }
        RenumberLifeTimeDives();
    };
    Tool("AddDive");
    EXPECT_EQ(gv.CurrentDiveID, earliest);
    // Trace: 01/01 to 01/05 take 1 to 5, and the downloaded 01/05 dive takes 6. The old 01/06 to
    // 01/08 take 7 to 9, and the downloaded 01/08 dive takes 10. 01/09 to 01/11 take 11 to 13, so
    // number 13 is the old dive of 2009/01/11.
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO.ToLong(), 6);
    EXPECT_EQ(Stored(IdOf(13), "DIVEDATE").ToString(), "2009/01/11") << "number 13 went to an old dive";
}

} // namespace
} // namespace kvl::test
