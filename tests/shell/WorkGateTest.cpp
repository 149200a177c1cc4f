// While long work runs behind its window (renumbering, Delete all, the backup, the
// download window), no command outside that window starts, by any road: a timer's keys
// and clicks, a screen reader's actions on the window's bars and menus and its text
// edits, the window's close. Each is
// refused with the work's word on the status bar; the work ends whole on the log it
// began on. Outside the work the same roads run the commands.

#include "tests/shell/CommandsTest.h"
#include "tests/shell/MainFrmTest.h"

#include "device/CommFrm.h"
#include "dive/DiveFrm.h"
#include "platform/runtime/WorkBusy.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "platform/widgets/WorkGate.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveRows.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogStore.h"
#include "tests/support/BigLog.h"
#include "tests/support/Keys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>

namespace kvl::test {
namespace {

// Enough dives that each wait turns the event loop while it runs.
constexpr int kGateDives = 6000;

QAbstractButton& GateToolButton(const QString& key)
{
    SmartToolBar& bar = *MainFrm().SmartUI1;
    return *qobject_cast<QAbstractButton*>(bar.widgetForAction(bar.Action(key)));
}

void GateWaitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A left click in the middle of the widget, as the platform gives it.
void GateClick(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

QAccessibleInterface& GateFace(QObject& object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&object);
    EXPECT_TRUE(face);
    return *face;
}

// A screen reader's press or toggle: the accessible action, which no modal window stops.
void GateReaderAction(QObject& object, const QString& action = QAccessibleActionInterface::pressAction())
{
    QAccessibleActionInterface* actions = GateFace(object).actionInterface();
    ASSERT_TRUE(actions);
    actions->doAction(action);
}

void GateReaderToggle(QObject& object)
{
    GateReaderAction(object, QAccessibleActionInterface::toggleAction());
}

// Qt's reader presses a push button down and clicks it a moment later, from the button's timer.
constexpr int kGateClickLaterMs = 250;

void GateReaderPressAndWait(QAbstractButton& button)
{
    GateReaderAction(button);
    GateWaitMs(kGateClickLaterMs);
}

// The menu's item of text, as a screen reader finds it.
QAccessibleInterface* GateMenuItem(QMenu& shown, const QString& text)
{
    QAccessibleInterface& menu = GateFace(shown);
    for (int i = 0; i < menu.childCount(); ++i)
        if (QAccessibleInterface* item = menu.child(i); item && item->text(QAccessible::Name) == text)
            return item;
    ADD_FAILURE() << "no menu item " << qPrintable(text);
    return nullptr;
}

void GateReaderMenuPress(QMenu& shown, const QString& text)
{
    if (QAccessibleInterface* item = GateMenuItem(shown, text))
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void GateReaderFileMenuPress(const QString& text)
{
    GateReaderMenuPress(*MainFrm().menuBar()->actions().constFirst()->menu(), text);
}

// The units entries' checks on the main window's tool bar ("10": Imperial).
QString GateUnitsChecks()
{
    SmartToolBar& bar = *MainFrm().SmartUI1;
    return QString::number(bar.Action("Imperial")->isChecked()) + QString::number(bar.Action("Metric")->isChecked());
}

// A screen reader's press of the units entry not checked now.
void GateReaderUnitsPress()
{
    SmartToolBar& bar = *MainFrm().SmartUI1;
    QMenu* units = qobject_cast<QToolButton*>(bar.widgetForAction(bar.Action("Units")))->menu();
    GateReaderMenuPress(*units, bar.Action("Imperial")->isChecked() ? "Metric" : "Imperial");
}

DiveFrm& GateDiveForm()
{
    return DiveFrm::Instance();
}

EditBox& GateTemperature()
{
    return GateDiveForm().Text3(DiveText::Temperature);
}

CheckBox& GateOnBox()
{
    return GateDiveForm().Check2(OnOff::On);
}

// A command and two roads to it: the diver's keys or mouse (sent as a timer does) and a
// screen reader's action; state is what the command changes, as a text.
struct GateCommand {
    const char* name;
    std::function<void()> byInput;
    std::function<void()> byReader;   // none where Qt's own interface acts
    std::function<QString()> state;
};

QProgressDialog* GateProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QProgressDialog*>(window))
            return found;
    return nullptr;
}

class WorkGateTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ::kvl::test::AddDives(*gv.DB, {.dives = kGateDives});
        OpenLogOn();
        Frm().winId();   // its window, for the platform's clicks; not shown, so that no test paints it
        // A form's own push button and option button, as Qt reads them (the dive form has none).
        formButton_ = new QPushButton(QStringLiteral("Note"), &GateDiveForm());
        QObject::connect(formButton_, &QPushButton::clicked, [this] { ++formClicks_; });
        formOption_ = new QRadioButton(QStringLiteral("Metric"), &GateDiveForm());
        // A form's own tool bar and button popup (as the settings and dive forms'), their commands counted.
        formBar_ = new SmartToolBar(&GateDiveForm());
        formBar_->AddButton(QStringLiteral("Note"), QIcon(), QStringLiteral("Note"));
        QObject::connect(formBar_, &SmartToolBar::ItemClick, [this] { ++formCommands_; });
        formMenu_ = new PopupMenu(&GateDiveForm());
        formMenu_->Add(PopupMenu::kPopupKey, QString(), PopupMenu::TopEntry);
        formMenu_->Add(QStringLiteral("Note"), QStringLiteral("Note"), PopupMenu::SubEntry, 0, PopupMenu::kPopupKey);
        QObject::connect(formMenu_, &PopupMenu::ItemClick, [this] { ++formCommands_; });
        formPopup_ = new ButtonPopup(&GateDiveForm());
        formPopup_->AddItem(QStringLiteral("Note"), QStringLiteral("Note"), QStringLiteral("Note"));
        QObject::connect(formPopup_, &ButtonPopup::ItemClick, [this] { ++formCommands_; });
        Side("Dive");
        ASSERT_EQ(gv.ActiveFormID, FormCode::Dive);
        ASSERT_TRUE(GateTemperature().isEnabled() && GateOnBox().isEnabled());
        ASSERT_NE(GateTemperature().text(), "65");
    }

    QWidget* FormBarButton() const { return formBar_->widgetForAction(formBar_->Action(QStringLiteral("Note"))); }

    void ShowFormMenu() { formMenu_->Show(PopupMenu::kPopupKey, QPoint()); }

    QWidget* FormPopupButton() const { return formPopup_->findChild<QToolButton*>(QStringLiteral("Note")); }

    void TearDown() override
    {
        delete formButton_;
        delete formOption_;
        delete formBar_;
        delete formPopup_;
        delete formMenu_;
        CommandsTest::TearDown();
    }

    // Runs Delete all and, inside its wait, hands the progress window and its Cancel to
    // inWait; true when the wait was cancelled.
    bool DeleteAllCancelledBy(const std::function<void(QProgressDialog&, QPushButton&)>& inWait)
    {
        bool cancelled = false;
        QTimer::singleShot(0, qApp, [&] {
            ASSERT_TRUE(Busy::Now());
            QProgressDialog* progress = GateProgressWindow();
            ASSERT_TRUE(progress);
            QPushButton* cancel = progress->findChild<QPushButton*>();
            ASSERT_TRUE(cancel);
            inWait(*progress, *cancel);
            cancelled = progress->wasCanceled();
        });
        dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
        DeleteAllDives();
        return cancelled;
    }

    // The prompts shown (an Open dialog, Exit's question) and whether the program ended.
    QString Asked() const
    {
        return QString::number(dialogs.Prompts().size()) + (MainFrm().ProgramEnded() ? " ended" : "");
    }

    std::vector<GateCommand> Commands()
    {
        const auto asked = [this] { return Asked(); };
        return {
            {"the menu's Open data file", [] { KeyTo(*MainFrm().menuBar(), Qt::Key_F, Qt::AltModifier, "f"); },
             [] { GateReaderFileMenuPress("Open data file"); }, asked},
            {"the tool bar's Open data file", [] { GateClick(&GateToolButton("OpenLog")); },
             [] { GateReaderAction(GateToolButton("OpenLog")); }, asked},
            {"the tool bar's Exit", [] { GateClick(&GateToolButton("Exit")); },
             [] { GateReaderAction(GateToolButton("Exit")); }, asked},
            {"the tool bar's units entry", nullptr, [] { GateReaderUnitsPress(); }, [] { return GateUnitsChecks(); }},
            {"the side bar's History", [this] { GateClick(Frm().SmartBar->Button("History")); },
             [this] { GateReaderAction(*Frm().SmartBar->Button("History")); },
             [] { return QString::number(gv.ActiveFormID); }},
            {"the dive form's check box", [] { GateClick(&GateOnBox()); }, [] { GateReaderToggle(GateOnBox()); },
             [] { return QString::number(GateOnBox().isChecked()); }},
            {"a form's push button", [this] { GateClick(formButton_); },
             [this] { GateReaderPressAndWait(*formButton_); }, [this] { return QString::number(formClicks_); }},
            {"a form's tool bar button", [this] { GateClick(FormBarButton()); },
             [this] { GateReaderAction(*FormBarButton()); }, [this] { return QString::number(formCommands_); }},
            {"a form's button popup", [this] { GateClick(FormPopupButton()); },
             [this] { GateReaderAction(*FormPopupButton()); }, [this] { return QString::number(formCommands_); }},
            {"a form's context menu left open", nullptr,
             [this] {
                 ASSERT_TRUE(formMenu_->Shown()) << "the menu shown before the work has closed";
                 GateReaderMenuPress(*formMenu_->Shown(), QStringLiteral("Note"));
             },
             [this] { return QString::number(formCommands_); }},
            {"a form's option button", [this] { GateClick(formOption_); }, [this] { GateReaderToggle(*formOption_); },
             [this] { return QString::number(formOption_->isChecked()); }},
            {"the dive form's text box",
             [] {
                 GateTemperature().selectAll();
                 KeyIn(GateTemperature(), "64");
             },
             [] {
                 GateFace(GateTemperature()).editableTextInterface()->replaceText(0, int(GateTemperature().text().size()), "65");
                 GateFace(GateTemperature()).setText(QAccessible::Value, "65");
             },
             [] { return GateTemperature().text(); }},
            {"the window's close", [] { MainFrm().close(); }, nullptr, asked},
        };
    }

    // Fires every command by each of its roads; none may run, and each said the word.
    void FireEachCommandHeld(const QString& word)
    {
        ASSERT_TRUE(Busy::Now()) << "the work ended before the commands came";
        for (const GateCommand& command : Commands()) {
            SCOPED_TRACE(command.name);
            for (const auto& [road, by] : {std::pair{command.byInput, "by input"}, std::pair{command.byReader, "by a reader"}}) {
                if (!road)
                    continue;
                SCOPED_TRACE(by);
                Frm().statusBar()->clearMessage();
                const QString before = command.state();
                road();
                QApplication::processEvents();
                EXPECT_EQ(command.state(), before) << "the command ran";
                EXPECT_EQ(Frm().statusBar()->currentMessage(), word);
            }
        }
        firedInside_ = true;
    }

    // The commands came inside the work, and the log is the one the work began on.
    void ExpectTheLogKept(const db::Database* log)
    {
        EXPECT_TRUE(firedInside_);
        EXPECT_EQ(gv.DB.get(), log);
        EXPECT_TRUE(gv.DB && gv.DB->IsOpen());
        EXPECT_FALSE(MainFrm().ProgramEnded());
        EXPECT_FALSE(Busy::Now());
    }

    // A screen reader's press held in the work clicks once after it, and the button comes up.
    void ExpectTheHeldPressClickedAfter()
    {
        GateWaitMs(kGateClickLaterMs);
        EXPECT_EQ(formClicks_, 1);
        EXPECT_FALSE(formButton_->isDown());
    }

    bool firedInside_ = false;
    QPointer<QPushButton> formButton_;
    int formClicks_ = 0;
    QPointer<QRadioButton> formOption_;
    QPointer<SmartToolBar> formBar_;
    QPointer<ButtonPopup> formPopup_;
    QPointer<PopupMenu> formMenu_;   // shown before the work (ShowFormMenu), as a context menu left open
    int formCommands_ = 0;
};

// A wait: how to start its work (the test answers its questions), the word a command
// held meanwhile says, and how to tell the work ended whole.
struct GateWait {
    const char* name;
    const char* word;
    bool keepsTheForm;   // the work leaves the dive on screen (Delete all takes every dive away)
    std::function<void(WorkGateTest&, ScriptedDialogs&, const QString& scratch)> run;
    std::function<bool(const QString& scratch)> whole;
};

void PrintTo(const GateWait& wait, std::ostream* out)
{
    *out << wait.name;
}

std::vector<qint64> GateNumbers()
{
    std::vector<qint64> numbers;
    for (auto rs = gv.DB->OpenRecordset("Select LIFETIMEDIVENO from DIVEDATA order by DIVEID ;"); !rs->EOF();
         rs->MoveNext())
        numbers.push_back(rs->Field("LIFETIMEDIVENO").ToLong());
    return numbers;
}

const GateWait kGateWaits[] = {
    {"renumbering", "Please wait: \"Lifetime dive numbers\" is not finished.", true,
     [](WorkGateTest&, ScriptedDialogs&, const QString&) {
         gv.DB->Execute("Update DIVEDATA set LIFETIMEDIVENO = 0 ;");
         RenumberLifeTimeDives();
     },
     [](const QString&) {
         const std::vector<qint64> numbers = GateNumbers();
         for (size_t i = 0; i < numbers.size(); ++i)
             if (numbers[i] != qint64(i) + 1)
                 return false;
         return numbers.size() == size_t(kGateDives);
     }},
    {"Delete all dives", "Please wait: \"Delete all dives\" is not finished.", false,
     [](WorkGateTest&, ScriptedDialogs& dialogs, const QString&) {
         dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
         EXPECT_EQ(DeleteAllDives(), DeleteAllResult::Deleted);
     },
     [](const QString&) { return gv.DB->Scalar("Select count(*) from DIVEDATA ;").ToLong() == 0; }},
    {"the backup", "Please wait: \"Backup PC Vavedaver Program Data\" is not finished.", true,
     [](WorkGateTest&, ScriptedDialogs& dialogs, const QString& scratch) {
         gv.LogFilePath = gv.DB->Path();
         dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes).ExpectSaveFile(scratch + "/copy.bak");
         MainFrm().BackUpDiveLog();
     },
     [](const QString& scratch) { return QFileInfo(scratch + "/copy.bak").size() == QFileInfo(gv.DB->Path()).size(); }},
    {"the restore", "Please wait: \"Restore Data\" is not finished.", true,
     [](WorkGateTest&, ScriptedDialogs& dialogs, const QString& scratch) {
         const QString backup = scratch + "/old.bak";
         ASSERT_TRUE(QFile::copy(gv.DB->Path(), backup));
         const QString target = scratch + "/restored.dlg";
         dialogs.ExpectOpenFile(backup).ExpectSaveFile(target).ExpectMsg("Your backup file has been restored to: " +
                                                                          target);
         MainFrm().RestoreDiveLog();
     },
     [](const QString& scratch) {
         return QFileInfo(scratch + "/restored.dlg").size() == QFileInfo(scratch + "/old.bak").size();
     }},
};

class WorkGateWaitTest : public WorkGateTest, public ::testing::WithParamInterface<GateWait> {};

TEST_P(WorkGateWaitTest, NoCommandRunsByAnyRoadAndTheWorkEndsWhole)
{
    const GateWait& wait = GetParam();
    QTemporaryDir scratch;
    const db::Database* log = gv.DB.get();
    QTimer::singleShot(0, qApp, [&] { FireEachCommandHeld(wait.word); });
    const QString shown = GateTemperature().text();
    ShowFormMenu();
    wait.run(*this, dialogs, scratch.path());
    ExpectTheLogKept(log);
    if (wait.keepsTheForm) {
        ExpectTheHeldPressClickedAfter();
        EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
        EXPECT_EQ(GateTemperature().text(), shown);
    }
    EXPECT_TRUE(wait.whole(scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Shell, WorkGateWaitTest, ::testing::ValuesIn(kGateWaits));

// The window that reads the dive computer: its own controls stay live; every command
// outside it waits until it closes.
TEST_F(WorkGateTest, TheTransferWindowHoldsEveryCommandOutsideIt)
{
    const db::Database* log = gv.DB.get();
    bool ownLive = false;
    dialogs.ExpectMsg("Manufacturer setting is not available for this PDC.");
    comm = [&](CommFrm& window) {
        FireEachCommandHeld("Please close the transfer window first.");
        const QList<QAbstractButton*> own = window.findChildren<QAbstractButton*>();
        ownLive = !own.isEmpty() && std::none_of(own.begin(), own.end(), [](QAbstractButton* b) {
            return WorkGate::Holds(b);
        });
    };
    ShowFormMenu();
    Frm().SmartUI1_ItemClick("ReadSettings");
    ExpectTheLogKept(log);
    EXPECT_TRUE(ownLive);
}

// A click as the platform gives it: to the window, which hands it to the widget under it.
void GateWindowClick(QWidget& widget)
{
    QWindow* window = widget.window()->windowHandle();
    ASSERT_TRUE(window);
    const QPointF at = widget.mapTo(widget.window(), widget.rect().center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
}

// The progress window of the wait that runs now; nullptr when none shows.
// The platform's clicks come to a window first: the wait's own Cancel takes them, the
// main window's buttons do not.
TEST_F(WorkGateTest, AWindowsClickReachesTheWaitsCancelOnly)
{
    QString asked;
    EXPECT_TRUE(DeleteAllCancelledBy([&](QProgressDialog& progress, QPushButton& cancel) {
        progress.winId();
        asked = Asked();
        GateWindowClick(GateToolButton("OpenLog"));
        EXPECT_EQ(Asked(), asked);
        GateWindowClick(cancel);
    }));
}

// Qt's reader presses the wait's own Cancel from the button's timer: that timer is not held.
TEST_F(WorkGateTest, AReadersPressOfTheWaitsCancelStopsTheWork)
{
    EXPECT_TRUE(DeleteAllCancelledBy([](QProgressDialog&, QPushButton& cancel) { GateReaderPressAndWait(cancel); }));
    EXPECT_EQ(Count("DIVEDATA"), kGateDives);
}

// With no work running the same roads run their commands: the roads of the table are real.
TEST_F(WorkGateTest, TheSameRoadsRunWithoutWork)
{
    struct Road {
        const char* name;
        std::function<void()> fire;
        std::function<QString()> state;
    };
    const Road roads[] = {
        {"keys in the text box",
         [] {
             GateTemperature().selectAll();
             KeyIn(GateTemperature(), "64");
         },
         [] { return GateTemperature().text(); }},
        {"a reader's text edit", [] { GateFace(GateTemperature()).editableTextInterface()->replaceText(0, int(GateTemperature().text().size()), "65"); },
         [] { return GateTemperature().text(); }},
        {"a reader's press of the tool bar's Open", [this] {
             dialogs.ExpectOpenFile(QString());
             GateReaderAction(GateToolButton("OpenLog"));
         },
         [this] { return Asked(); }},
        {"a reader's press of a form's push button", [this] { GateReaderPressAndWait(*formButton_); },
         [this] { return QString::number(formClicks_); }},
        {"a reader's toggle of the dive form's check box", [] { GateReaderToggle(GateOnBox()); },
         [] { return QString::number(GateOnBox().isChecked()); }},
        {"a reader's press of a form's tool bar button", [this] { GateReaderAction(*FormBarButton()); },
         [this] { return QString::number(formCommands_); }},
        {"a reader's press of a form's button popup", [this] { GateReaderAction(*FormPopupButton()); },
         [this] { return QString::number(formCommands_); }},
        {"a reader's press in a form's context menu",
         [this] {
             ShowFormMenu();
             GateReaderMenuPress(*formMenu_->Shown(), QStringLiteral("Note"));
             QApplication::processEvents();   // the entry's command comes queued
         },
         [this] { return QString::number(formCommands_); }},
        {"a reader's toggle of a form's option button", [this] { GateReaderToggle(*formOption_); },
         [this] { return QString::number(formOption_->isChecked()); }},
        // Last: the dive form goes, and the form's own buttons with it.
        {"a click on the side bar's History", [this] { GateClick(Frm().SmartBar->Button("History")); },
         [] { return QString::number(gv.ActiveFormID); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QString before = road.state();
        road.fire();
        EXPECT_NE(road.state(), before);
    }
}

// A button the window shows greyed takes no press, by the mouse or a screen reader.
TEST_F(WorkGateTest, ADisabledButtonTakesNoReaderPress)
{
    Frm().DisableDiveButtons();
    QAbstractButton& remove = GateToolButton("DeleteDive");
    ASSERT_FALSE(remove.isEnabled());
    const QString asked = Asked();
    GateReaderAction(remove);
    GateWaitMs(150);   // a press that animates clicks a moment later
    EXPECT_EQ(Asked(), asked);
    EXPECT_EQ(Count("DIVEDATA"), kGateDives);
}

// What long work reads and writes stays open under it, whoever asks to close it.
TEST_F(WorkGateTest, TheLogStaysOpenWhileWorkUsesIt)
{
    {
        BusyScope busy(QStringLiteral("Please wait."), nullptr);
        CloseLogDatabase();
        EXPECT_TRUE(gv.DB->IsOpen());
        EXPECT_EQ(Count("DIVEDATA"), kGateDives);
    }
    CloseLogDatabase();
    EXPECT_FALSE(gv.DB->IsOpen());
}

} // namespace
} // namespace kvl::test
