// The dive record driven through the main window, as a user reaches it: the side
// bar opens it on the sample log and the tool bar moves between dives.
#include "dive/DiveFrm.h"
#include "forms/ModalForms.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "reports/Reports.h"
#include "shell/core/Global_Vars.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/StateCodes.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/Keys.h"
#include "tests/support/KvlTest.h"
#include "tests/support/NotesWhileShown.h"
#include "tests/support/Wheel.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <string>

namespace kvl::test {
namespace {

const char kSave[] = "Do you want to save the changes?";

class DiveRoadTest : public KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        LayOutHome();
        gv = Global_Vars();
        ASSERT_TRUE(MainFrm().MDIForm_Load());
        MainFrm().SmartBar->Items("Dive").SetSelected(true);
        ASSERT_EQ(gv.ActiveFormID, FormCode::Dive);
        first = gv.CurrentDiveID;
    }
    void TearDown() override
    {
        DestroyMainFrm();
        gv = Global_Vars();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KvlTest::TearDown();
    }
    DiveFrm& Form() { return DiveFrm::Instance(); }
    db::Value Stored(const QString& column)
    {
        return gv.DB->Scalar("Select " + column + " from DIVEDATA where DIVEID = ?", {first});
    }
    void Type(EditBox& box, const QString& text)
    {
        box.setText(text);
        emit box.KeyDown(0);
    }
    void Press(const QString& key) { MainFrm().SmartUI1_ItemClick(key); }
    // Real key presses into a box that has the focus, its text selected first.
    void KeyIn(QWidget& box, const QString& digits)
    {
        box.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box.hasFocus());
        static_cast<QLineEdit&>(box).selectAll();
        test::KeyIn(box, digits);
    }
    void TabTo(QWidget& box)
    {
        box.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    qint32 first = 0;
};

TEST_F(DiveRoadTest, APressureTypedThenNextDiveIsSaved)
{
    Type(Form().Text3(DiveText::EndPressure1), "40");   // never left: the tool bar takes no focus
    const QString shown = Form().Text3(DiveText::EndPressure1).text();
    dialogs.ExpectMsg(kSave, MsgAnswer::Yes);
    Press("NextDive");
    EXPECT_NE(gv.CurrentDiveID, first);
    Press("PrevDive");
    ASSERT_EQ(gv.CurrentDiveID, first);
    EXPECT_EQ(Form().Text3(DiveText::EndPressure1).text(), shown);
    EXPECT_EQ(Form().Text3(DiveText::EndPressure1).text(), "40");
}

TEST_F(DiveRoadTest, ARefusedDateKeepsTheUserOnTheDive)
{
    Form().Masked1_GotFocus(DiveMasked::Date);
    const QString before = Form().Masked1(DiveMasked::Date).Text();
    Type(Form().Masked1(DiveMasked::Date), "31/31/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    Press("NextDive");
    EXPECT_EQ(gv.CurrentDiveID, first);
    EXPECT_EQ(gv.DiveChanged, kDiveRefused);
    EXPECT_EQ(Form().Masked1(DiveMasked::Date).Text(), before);
    // The next attempt is checked again and, nothing being changed now, goes ahead.
    Press("NextDive");
    EXPECT_NE(gv.CurrentDiveID, first);
}

TEST_F(DiveRoadTest, ARefusedDateKeepsTheRecordOpenWhenAnotherFormIsChosen)
{
    Type(Form().Text3(DiveText::EndPressure1), "40");
    Form().Text3_LostFocus(DiveText::EndPressure1);
    Form().Masked1_GotFocus(DiveMasked::Date);
    Type(Form().Masked1(DiveMasked::Date), "31/31/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    MainFrm().SmartBar->Items("Location").SetSelected(true);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
    EXPECT_EQ(gv.CurrentDiveID, first);
    EXPECT_EQ(Form().Text3(DiveText::EndPressure1).text(), "40");   // the other edit is still there to be saved
    // The next attempt is checked again and, the date being put back, saves and goes ahead.
    MainFrm().SmartBar->Items("Location").SetSelected(true);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
    EXPECT_EQ(Stored("EPSI").ToDouble(), 40);
}

TEST_F(DiveRoadTest, ARefusedDateKeepsTheRecordOpenWithItsEditsOnEveryCommandThatLeavesIt)
{
    // None of these commands may go as far as a window of its own.
    InstallModalRunner([](QDialog& dialog) {
        ADD_FAILURE() << "unexpected window " << dialog.metaObject()->className();
        return 0;
    });
    InstallPrintStep([](const ReportJob&) { ADD_FAILURE() << "unexpected print step"; });
    const QString otherUnits = gv.UnitSystem == 1 ? "Metric" : "Imperial";
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"AddDive", [this] { Press("AddDive"); }},
        {"OpenLog", [this] { Press("OpenLog"); }},
        {"NewLog", [this] { Press("NewLog"); }},
        {"units",
         [&] {
             MainFrm().SmartUI1->Items(otherUnits).SetChecked(true);
             MainFrm().SmartUI1_ItemTextChange(otherUnits, otherUnits);
         }},
        {"print",
         [] {
             gv.PrintChoice = kPrintDivesList;
             MainFrm().PrintChosenReport();
         }},
        {"exit", [] { EXPECT_FALSE(MainFrm().mnuExit_Click()); }},
    };
    int endPressure = 40;
    for (const auto& [command, run] : commands) {
        SCOPED_TRACE(command);
        const QString typed = QString::number(++endPressure);
        Type(Form().Text3(DiveText::EndPressure1), typed);
        Form().Text3_LostFocus(DiveText::EndPressure1);
        Form().Masked1_GotFocus(DiveMasked::Date);
        Type(Form().Masked1(DiveMasked::Date), "31/31/2009");
        dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
        run();
        ASSERT_EQ(gv.ActiveFormID, FormCode::Dive);
        EXPECT_TRUE(DiveFrm::Exists() && Form().Loaded());
        EXPECT_EQ(gv.CurrentDiveID, first);
        EXPECT_EQ(Form().Text3(DiveText::EndPressure1).text(), typed);
        EXPECT_FALSE(MainFrm().ProgramEnded());
        // The date being put back, the edit is there to be saved.
        Press("Save");
        EXPECT_EQ(Stored("EPSI").ToDouble(), endPressure);
    }
    EXPECT_FALSE(MainFrm().SmartUI1->Items(otherUnits).Checked());
    InstallModalRunner({});
    InstallPrintStep({});
}

TEST_F(DiveRoadTest, KeysAndTabsInTheShownWindow)
{
    MainFrm().show();
    QApplication::setActiveWindow(&MainFrm());
    KeyIn(Form().Text3(DiveText::StartPressure1), "2500");
    EXPECT_EQ(gv.DiveChanged, kDiveEdited);
    TabTo(Form().Text3(DiveText::EndPressure1));
    EXPECT_EQ(gv.CurrentDive.SPSI.ToDouble(), 2500);

    const QString before = Form().Masked1(DiveMasked::Date).Text();
    KeyIn(Form().Masked1(DiveMasked::Date), "13402009");   // the sample log shows mm/dd/yyyy
    EXPECT_EQ(Form().Masked1(DiveMasked::Date).Text(), "13/40/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    TabTo(Form().Text3(DiveText::EndPressure1));
    QApplication::processEvents();
    EXPECT_EQ(Form().Masked1(DiveMasked::Date).Text(), before);
    EXPECT_TRUE(Form().Masked1(DiveMasked::Date).hasFocus());
}

// A refused date, refused again and again: each time the Date box shows, and tells a
// reader, the date it held as the diver entered it (the stored one, or one accepted
// before) and keeps the keys; the next Tab leaves it with that date. The message of each
// refusal is a window that takes the keys and gives them back to the record, whose next
// box (Time In) has the focus for a moment as it does.
TEST_F(DiveRoadTest, ARefusedDateShowsTheDateItHeldEachTime)
{
    MainFrm().show();
    ASSERT_TRUE(ShowActive(MainFrm()));
    NotesWhileShown windows(dialogs, [] {
        QWidget* record = QApplication::activeWindow();
        QWidget message;
        ShowActive(message);
        message.close();
        if (record)
            ShowActive(*record);
        return QStringList();
    });
    InstallDialogs(&windows);
    const std::shared_ptr<void> scriptedAgain(nullptr, [this](void*) { InstallDialogs(&dialogs); });
    MaskedEdit& date = Form().Masked1(DiveMasked::Date);
    const auto shown = [&date] {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&date);
        return QStringList{date.Text(), face ? face->text(QAccessible::Value) : QString()};
    };
    const QString stored = date.Text();
    ASSERT_NE(Form().Masked1(DiveMasked::TimeIn).Text(), stored);
    const auto refuse = [&](const QString& typed, const QString& message, const QString& held) {
        KeyIn(date, typed);
        dialogs.ExpectMsg(message);
        PressKey(Qt::Key_Tab);
        EventsUntil([&date] { return date.hasFocus(); });
        EXPECT_EQ(shown(), (QStringList{held, held})) << qPrintable(typed);
        EXPECT_TRUE(date.hasFocus()) << qPrintable(typed);
    };
    refuse("13452024", "Invalid month. Please re-enter date with a valid month.", stored);
    refuse("02302024", "Invalid day. Please re-enter date with a valid day.", stored);
    refuse("0101", "Invalid date. Please enter date as mm/dd/yyyy.", stored);
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(Form().Masked1(DiveMasked::TimeIn).hasFocus());
    EXPECT_EQ(date.Text(), stored);

    // A date accepted on the way is the one held from then on.
    KeyIn(date, "12252020");
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(Form().Masked1(DiveMasked::TimeIn).hasFocus());
    PressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(date.hasFocus());
    refuse("13452024", "Invalid month. Please re-enter date with a valid month.", "12/25/2020");
    refuse("02302024", "Invalid day. Please re-enter date with a valid day.", "12/25/2020");
    PressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(date.hasFocus());
    EXPECT_EQ(date.Text(), "12/25/2020");
    dialogs.VerifyAllUsed();
}

TEST_F(DiveRoadTest, AChangedDateMovesTheDiveInTheLifetimeNumbers)
{
    const qint64 dives = gv.DB->Scalar("Select COUNT(*) from DIVEDATA").ToLong();
    ASSERT_GT(dives, 2);
    ASSERT_EQ(Stored("LIFETIMEDIVENO").ToLong(), 1);
    Form().Masked1_GotFocus(DiveMasked::Date);
    Type(Form().Masked1(DiveMasked::Date), "12/31/2099");
    dialogs.ExpectMsg(kSave, MsgAnswer::Yes);
    Press("NextDive");
    EXPECT_EQ(Stored("DIVEDATE").ToString(), "2099/12/31");
    EXPECT_EQ(Stored("LIFETIMEDIVENO").ToLong(), dives);
    EXPECT_EQ(gv.DB->Scalar("Select COUNT(DISTINCT LIFETIMEDIVENO) from DIVEDATA").ToLong(), dives);
}

// A dive whose stored date, time in and elapsed time the record cannot read is left by
// every road: an edit elsewhere is saved or dropped as on any dive, and the three
// columns keep what they hold.
TEST_F(DiveRoadTest, ADiveWhoseDateAndTimeTheRecordCannotReadIsLeftWithItsEditAskedAbout)
{
    gv.DB->Execute("Update DIVEDATA set DIVEDATE = '2024-12-28', DIVETIME = 'abc', BTIME = -5 where DIVEID = ?", {first});
    Press("NextDive");
    Press("PrevDive");
    ASSERT_EQ(gv.CurrentDiveID, first);
    const auto typeMemo = [this](const QString& memo) {
        emit Form().MemoTxt().KeyDown(0);
        Form().MemoTxt().SetText(memo);
    };
    typeMemo("dropped");
    dialogs.ExpectMsg(kSave, MsgAnswer::No);
    Press("NextDive");
    EXPECT_NE(gv.CurrentDiveID, first);
    Press("PrevDive");
    typeMemo("kept");
    MainFrm().SmartBar->Items("Location").SetSelected(true);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
    EXPECT_EQ(Stored("MEMO").ToString(), "kept");
    EXPECT_EQ(Stored("DIVEDATE").ToString(), "2024-12-28");
    EXPECT_EQ(Stored("DIVETIME").ToString(), "abc");
    EXPECT_EQ(Stored("BTIME").ToLong(), -5);

    MainFrm().SmartBar->Items("Dive").SetSelected(true);
    typeMemo("at exit");
    dialogs.ExpectMsg(kSave, MsgAnswer::No)
        .ExpectMsg("Do you want to backup your PC Vavedaver Program Data?", MsgAnswer::No);
    EXPECT_TRUE(MainFrm().mnuExit_Click());
    EXPECT_TRUE(MainFrm().ProgramEnded());
}

// A date stored out of the log's shape (or none) is shown as it stands, and a reader hears
// the same; left alone it is never judged: moving through the dives says nothing and a
// save of another edit keeps the column as stored. A sound date shows as always.
TEST_F(DiveRoadTest, ADateStoredOutOfShapeIsShownAsStoredAndKept)
{
    const std::pair<db::Value, QString> cases[] = {
        {"2024-12-28", "2024-12-28"}, {"2024-13-45", "2024-13-45"}, {"02/30/2024", "02/30/2024"},
        {"", ""},                     {db::Value(), ""},            {"2024/12/28", "12/28/2024"},
    };
    const MaskedEdit& box = Form().Masked1(DiveMasked::Date);
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored.IsNull() ? "NULL" : stored.ToString().toStdString());
        gv.DB->Execute("Update DIVEDATA set DIVEDATE = ? where DIVEID = ?", {stored, first});
        const db::Value before = Stored("quote(DIVEDATE)");
        Press("NextDive");
        Press("PrevDive");
        ASSERT_EQ(gv.CurrentDiveID, first);
        EXPECT_EQ(box.Text(), shown);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<MaskedEdit*>(&box))->text(QAccessible::Value), shown);
        emit Form().MemoTxt().KeyDown(0);
        Form().MemoTxt().SetText("memo of " + shown);
        Press("Save");
        EXPECT_EQ(Stored("MEMO").ToString(), "memo of " + shown);
        EXPECT_EQ(Stored("quote(DIVEDATE)").ToString(), before.ToString());
        EXPECT_EQ(box.Text(), shown);
    }
}

// Passing through a date stored out of shape leaves it as it stands; typing into it puts
// the mask back, and what is typed is judged as any date.
TEST_F(DiveRoadTest, TypingIntoADateStoredOutOfShapeIsJudgedAsAnyDate)
{
    gv.DB->Execute("Update DIVEDATA set DIVEDATE = '2024-12-28' where DIVEID = ?", {first});
    Press("NextDive");
    Press("PrevDive");
    ASSERT_TRUE(ShowActive(MainFrm()));
    MaskedEdit& box = Form().Masked1(DiveMasked::Date);
    EditBox& other = Form().Text3(DiveText::EndPressure1);
    TabTo(box);
    TabTo(other);
    EXPECT_EQ(box.Text(), "2024-12-28");

    KeyIn(box, "1228");
    EXPECT_EQ(box.Text(), "12/28/____");
    dialogs.ExpectMsg("Invalid date. Please enter date as mm/dd/yyyy.");
    TabTo(other);
    QApplication::processEvents();
    EXPECT_TRUE(box.hasFocus());
    EXPECT_EQ(box.Text(), "2024-12-28");
    Press("NextDive");   // put back as loaded: nothing to judge or to save
    EXPECT_NE(gv.CurrentDiveID, first);
    Press("PrevDive");
    ASSERT_EQ(gv.CurrentDiveID, first);

    KeyIn(box, "12312099");
    EXPECT_EQ(box.Text(), "12/31/2099");
    TabTo(other);
    dialogs.ExpectMsg(kSave, MsgAnswer::Yes);
    Press("NextDive");
    EXPECT_EQ(Stored("DIVEDATE").ToString(), "2099/12/31");
}

TEST_F(DiveRoadTest, ADownloadedDiveShowsLockedFields)
{
    gv.DB->Execute("Update DIVEDATA set DATATYPE = 1 where DIVEID = ?", {first});
    Press("NextDive");
    Press("PrevDive");
    ASSERT_EQ(gv.CurrentDiveID, first);
    EXPECT_TRUE(Form().Text3(DiveText::MaxDepth).Locked());
    EXPECT_EQ(Form().DataType_Check(DataTypeBox::Downloaded).Value(), 1);
}

// At a screen size where the record scrolls, the wheel turned over the gas list just
// picked from (it keeps the focus) scrolls the record and leaves the mixture alone.
TEST_F(DiveRoadTest, TheWheelOverAFocusedListScrollsTheRecord)
{
    MainFrm().resize(1366, 768);
    ASSERT_TRUE(ShowActive(MainFrm()));
    const QScrollBar& bar = *MainFrm().ChildArea()->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    ListBox& gas = Form().Combo1(DiveList::Gas1);
    ASSERT_TRUE(gas.isEnabled());
    gas.setFocus();
    QApplication::processEvents();
    const QString mixture = gas.currentText();
    const db::Value stored = Stored("FO2");
    TurnWheelDown(gas);
    EXPECT_EQ(gas.currentText(), mixture);
    EXPECT_GT(bar.value(), 0);
    Press("NextDive");   // nothing changed, nothing asked
    EXPECT_EQ(Stored("FO2").ToDouble(), stored.ToDouble());
}

// Down in the Location or Dive Site list goes on from the entry the dive shows, and
// the dive is linked to the new entry at once; a dive without an entry goes to the first.
TEST_F(DiveRoadTest, DownInACatalogListStepsFromTheEntryShown)
{
    struct Case {
        DataCombo& (DiveFrm::*list)() const;
        const char* column;
        bool unlinked;   // the dive names no entry
        const char* shown;
        const char* next;
        qint64 nextId;
    };
    const Case cases[] = {
        {&DiveFrm::DiveSite_Combo, "SITEID", false, "Molasses Reef", "Palancar Gardens", 7},
        {&DiveFrm::Location_Combo, "LOCID", false, "Key Largo, Florida", "Monterey, California", 2},
        {&DiveFrm::DiveSite_Combo, "SITEID", true, "", "Breakwater Cove", 5},
        {&DiveFrm::Location_Combo, "LOCID", true, "", "Cozumel, Mexico", 3},
    };
    ASSERT_TRUE(ShowActive(MainFrm()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.unlinked ? " unlinked" : ""));
        gv.DB->Execute(QStringLiteral("Update DIVEDATA set SITEID = 1, LOCID = 1 where DIVEID = ?"), {first});
        if (c.unlinked)
            gv.DB->Execute(QStringLiteral("Update DIVEDATA set %1 = 0 where DIVEID = ?").arg(c.column), {first});
        Press("NextDive");
        Press("PrevDive");
        ASSERT_EQ(gv.CurrentDiveID, first);
        DataCombo& list = (Form().*c.list)();
        EXPECT_EQ(list.Text(), QString::fromLatin1(c.shown));
        list.setFocus();
        QApplication::processEvents();
        PressKey(Qt::Key_Down);
        EXPECT_EQ(list.Text(), QString::fromLatin1(c.next));
        EXPECT_EQ(Stored(c.column).ToLong(), c.nextId);
        Form().Text3(DiveText::EndPressure1).setFocus();   // leaves the list
        QApplication::processEvents();
    }
}

} // namespace
} // namespace kvl::test
