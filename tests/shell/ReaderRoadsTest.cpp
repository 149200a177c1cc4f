// The roads by which a screen reader changes a widget that Qt's own reader reads: the
// calls the reader's bridge makes (a press, a toggle, a text edit, a value, a row's
// selection). Inside long work none of them changes anything outside the wait's window,
// and each says the work's word; without work each does what it did.

#include "tests/shell/CommandsTest.h"
#include "tests/shell/MainFrmTest.h"

#include "dive/DiveFrm.h"
#include "dive/DivesListingFrm.h"
#include "dive/frmDate.h"
#include "platform/runtime/WorkBusy.h"
#include "platform/widgets/FieldBoxes.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/BigLog.h"
#include "tests/support/WaitUntil.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <ostream>

namespace kvl::test {
namespace {

// Enough dives that the wait turns the event loop while it runs.
constexpr int kRoadDives = 6000;

QAccessibleInterface& RoadFace(QObject& object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&object);
    EXPECT_TRUE(face);
    return *face;
}

void RoadAction(QAccessibleInterface* face, const QString& action)
{
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(action);
}

QCalendarWidget& Calendar()
{
    return *frmDate::Instance().MonthView1;
}

QTableView& CalendarDays()
{
    return *Calendar().findChild<QTableView*>();
}

QTableView& Listing()
{
    return *DivesListingFrm::Instance().Grid;
}

QString SelectedRows(QTableView& view)
{
    QStringList rows;
    for (const QModelIndex& row : view.selectionModel()->selectedIndexes())
        rows << QString::number(row.row()) + ":" + QString::number(row.column());
    rows.sort();
    return rows.join(' ');
}

// A road: a screen reader's call, and what it changes, as a text.
struct ReaderRoad {
    const char* name;
    std::function<void()> fire;
    std::function<QString()> state;
};

class ReaderRoadsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ::kvl::test::AddDives(*gv.DB, {.dives = kRoadDives});
        OpenLogOn();
        Frm().winId();
        Side("Dive");
        // A form's own menu on a tool button of its own, as the export dialog's "Select".
        formMenuButton_ = new QToolButton(&DiveFrm::Instance());
        auto* menu = new QMenu(formMenuButton_);
        QObject::connect(menu->addAction(QStringLiteral("Note")), &QAction::triggered, [this] { ++formCommands_; });
        formMenuButton_->setMenu(menu);
        formButton_ = new QPushButton(QStringLiteral("Note"), &DiveFrm::Instance());
        Frm().SmartUI1_ItemDropDown("LTD"); // the listing, loaded
        Listing().selectionModel()->clearSelection();
    }

    void TearDown() override
    {
        delete formMenuButton_;
        delete formButton_;
        CommandsTest::TearDown();
    }

    std::vector<ReaderRoad> Roads()
    {
        MemoBox& memo = DiveFrm::Instance().MemoTxt();
        // A screen reader's focus (AT-SPI's GrabFocus): the box it leaves is checked by its form.
        const auto focusTo = [](const char* name, std::function<QWidget&()> target) {
            return ReaderRoad {name,
                [target] { RoadAction(&RoadFace(target()), QAccessibleActionInterface::setFocusAction()); },
                [target] { return QString::number(target().window()->focusWidget() == &target()); }};
        };
        return {
            focusTo("the focus to the dive form's text box",
                []() -> QWidget& { return DiveFrm::Instance().Text3(DiveText::Temperature); }),
            focusTo("the focus to the dive form's check box",
                []() -> QWidget& { return DiveFrm::Instance().Check2(OnOff::On); }),
            focusTo("the focus to a form's push button", [this]() -> QWidget& { return *formButton_; }),
            {"the memo's text edits",
                [&memo] {
                    QAccessibleEditableTextInterface* edits = RoadFace(memo).editableTextInterface();
                    ASSERT_TRUE(edits);
                    edits->insertText(0, QStringLiteral("Shark! "));
                    edits->replaceText(0, 1, QStringLiteral("s"));
                    edits->deleteText(0, 2);
                },
                [&memo] { return memo.toPlainText(); }},
            {"the date picker's next month",
                [] {
                    auto* next = Calendar().findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
                    ASSERT_TRUE(next);
                    RoadAction(&RoadFace(*next), QAccessibleActionInterface::pressAction());
                },
                [] { return QString::number(Calendar().monthShown()); }},
            {"the date picker's day",
                [] {
                    QAccessibleTableInterface* days = RoadFace(CalendarDays()).tableInterface();
                    ASSERT_TRUE(days);
                    // A day of the month's third week, a week away from the day picked.
                    const int row = Calendar().selectedDate().day() > 14 ? 2 : 4;
                    RoadAction(days->cellAt(row, 3), QAccessibleActionInterface::toggleAction());
                },
                [] { return SelectedRows(CalendarDays()); }},
            {"the dives listing's row",
                [] {
                    QAccessibleTableInterface* rows = RoadFace(Listing()).tableInterface();
                    ASSERT_TRUE(rows);
                    rows->selectRow(3);
                },
                [] { return SelectedRows(Listing()); }},
            {"the dives listing's cell",
                [] {
                    QAccessibleTableInterface* rows = RoadFace(Listing()).tableInterface();
                    ASSERT_TRUE(rows);
                    RoadAction(rows->cellAt(5, 1), QAccessibleActionInterface::toggleAction());
                },
                [] { return SelectedRows(Listing()); }},
            {"a form's own menu entry",
                [this] {
                    QAccessibleInterface& menu = RoadFace(*formMenuButton_->menu());
                    ASSERT_EQ(menu.childCount(), 1);
                    RoadAction(menu.child(0), QAccessibleActionInterface::pressAction());
                },
                [this] { return QString::number(formCommands_); }},
        };
    }

    // Fires every road; none may change what it would, and each says the word, though
    // the wait's window (shown now, as half a second into the work) stands over them.
    void FireEachRoadHeld(const QString& word)
    {
        ASSERT_TRUE(Busy::Now()) << "the work ended before the roads came";
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window))
                progress->show();
        ASSERT_TRUE(QApplication::activeModalWidget());
        for (const ReaderRoad& road : Roads()) {
            SCOPED_TRACE(road.name);
            Frm().statusBar()->clearMessage();
            const QString before = road.state();
            road.fire();
            QApplication::processEvents();
            EXPECT_EQ(road.state(), before) << "the road changed the widget";
            EXPECT_EQ(Frm().statusBar()->currentMessage(), word);
        }
        firedInside_ = true;
    }

    QPointer<QToolButton> formMenuButton_;
    QPointer<QPushButton> formButton_;
    int formCommands_ = 0;
    bool firedInside_ = false;
};

// A wait that keeps the dives, how to run it, and the word a road held meanwhile says.
struct RoadWait {
    const char* name;
    const char* word;
    std::function<void(ScriptedDialogs&, const QString& scratch)> run;
};

void PrintTo(const RoadWait& wait, std::ostream* out)
{
    *out << wait.name;
}

const RoadWait kRoadWaits[] = {
    {"renumbering", "Please wait: \"Lifetime dive numbers\" is not finished.",
        [](ScriptedDialogs&, const QString&) {
            gv.DB->Execute("Update DIVEDATA set LIFETIMEDIVENO = 0 ;");
            RenumberLifeTimeDives();
        }},
    {"the backup", "Please wait: \"Backup PC Vavedaver Program Data\" is not finished.",
        [](ScriptedDialogs& dialogs, const QString& scratch) {
            gv.LogFilePath = gv.DB->Path();
            dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes).ExpectSaveFile(scratch + "/copy.bak");
            MainFrm().BackUpDiveLog();
            EXPECT_EQ(QFileInfo(scratch + "/copy.bak").size(), QFileInfo(gv.DB->Path()).size());
        }},
};

class ReaderRoadsWaitTest : public ReaderRoadsTest, public ::testing::WithParamInterface<RoadWait> { };

TEST_P(ReaderRoadsWaitTest, NoReadersRoadChangesAWidgetOutsideTheWait)
{
    const RoadWait& wait = GetParam();
    QTemporaryDir scratch;
    QTimer::singleShot(0, qApp, [&] { FireEachRoadHeld(wait.word); });
    wait.run(dialogs, scratch.path());
    EXPECT_TRUE(firedInside_);
    EXPECT_FALSE(Busy::Now());
}

INSTANTIATE_TEST_SUITE_P(Shell, ReaderRoadsWaitTest, ::testing::ValuesIn(kRoadWaits));

// Without work every road of the table changes its widget: the roads are real.
TEST_F(ReaderRoadsTest, EachRoadChangesItsWidgetWithoutWork)
{
    for (const ReaderRoad& road : Roads()) {
        SCOPED_TRACE(road.name);
        const QString before = road.state();
        road.fire();
        QApplication::processEvents();
        EXPECT_NE(road.state(), before);
    }
}

// A screen reader's press of a push button outside the wait is held, the button down,
// until the work ends; a button that can no longer be clicked by then is not clicked,
// and comes up.
TEST_F(ReaderRoadsTest, AHeldPressClicksOnlyAButtonStillThereToClick)
{
    const struct {
        const char* name;
        std::function<void(QPushButton&)> meanwhile;
        int clicks;
    } cases[] = {
        {"left as it was", [](QPushButton&) {}, 1},
        {"disabled", [](QPushButton& button) { button.setEnabled(false); }, 0},
        {"hidden", [](QPushButton& button) { button.hide(); }, 0},
        {"its window put away by the program", [](QPushButton& button) { button.window()->hide(); }, 0},
    };
    constexpr int kClickComesWithinMs = 250; // Qt's reader clicks a pressed button a moment later
    const char* const word = "Please wait: \"Lifetime dive numbers\" is not finished.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog window(&Frm());
        auto* button = new QPushButton(QStringLiteral("Print"), &window);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        bool pressedInside = false;
        QTimer::singleShot(0, qApp, [&] {
            ASSERT_TRUE(Busy::Now());
            Frm().statusBar()->clearMessage();
            RoadAction(&RoadFace(*button), QAccessibleActionInterface::pressAction());
            // The click comes inside the work, is held, and says so.
            EXPECT_TRUE(WaitUntil([&] { return Frm().statusBar()->currentMessage() == word; }));
            pressedInside = Busy::Now() && button->isDown() && clicks == 0;
            c.meanwhile(*button);
        });
        gv.DB->Execute("Update DIVEDATA set LIFETIMEDIVENO = 0 ;");
        RenumberLifeTimeDives();
        WaitUntil([&] { return !button->isDown(); });
        WaitUntil([] { return false; }, kClickComesWithinMs); // a click that came late would come now
        EXPECT_TRUE(pressedInside);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isDown());
    }
}

} // namespace
} // namespace kvl::test
