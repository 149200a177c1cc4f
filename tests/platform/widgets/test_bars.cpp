// The side bar and the tool bar: items found by key, their state, and the events
// raised by the user's clicks and by setting the selected flag.
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "tests/support/KvlTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kvl {
namespace {

// Each test gets a fresh fixture, so the bars below are rebuilt and no signal connections carry
// over from one test to the next.
class BarsTest : public ::testing::Test {
protected:
    // The first argument of each Add call is the key that Items, Action, Button and HasItem look
    // up later; the side bar's group header gets no key, which ItemsAreFoundByKeyOnly relies on.
    void SetUp() override
    {
        toolBar.AddButton("Exit", QIcon(), "Exit");
        toolBar.AddSeparator();
        toolBar.AddDropDownMenu("Units", QIcon(), QString(), "Units of Measurement");
        toolBar.AddOptionEntry("Imperial", "Imperial");
        toolBar.AddOptionEntry("Metric", "Metric");
        toolBar.AddDropDownMenu("Help", QIcon(), QString(), "Help");
        toolBar.AddMenuEntry("About", "About", "About the program");
        toolBar.AddDropDownWindow("LTD", "Dives Listing:");
        sideBar.AddPicture("Logo", QPixmap(10, 10));
        sideBar.AddGroup("Configuration");
        sideBar.AddItem("Personal", "Personal");
        sideBar.AddItem("DiveComputer", "Radarar Edeze", "The dive computer");
    }

    // Members are built in declaration order, so this member makes sure the application exists
    // before the two bars, because a QWidget cannot be built without one. Moving it below the bars
    // would break every test.
    struct Application {
        Application() { test::EnsureApplication(); }
    } application;  // before the widgets
    SmartToolBar toolBar;
    SmartSideBar sideBar;
    // Each list records, in order, the keys of the signals that Record connects; textChanges joins
    // key and text as "key=text", for example "Metric=Metric".
    QStringList toolClicks;
    QStringList sideClicks;
    QStringList textChanges;

    // Called at the start of a test rather than in SetUp, so only the events that test causes are
    // recorded. The lambdas run directly on emission in this thread, so the lists are filled
    // before the triggering call returns.
    void Record()
    {
        QObject::connect(&toolBar, &SmartToolBar::ItemClick, [this](const QString& key) { toolClicks << key; });
        QObject::connect(&sideBar, &SmartSideBar::ItemClick, [this](const QString& key) { sideClicks << key; });
        QObject::connect(&toolBar, &SmartToolBar::ItemTextChange,
                         [this](const QString& key, const QString& text) { textChanges << key + "=" + text; });
    }
};

// Reading Selected inside the handler shows that the flag is already set when ItemClick is
// emitted, not afterwards.
TEST_F(BarsTest, SelectingAnItemRaisesItsClickBeforeTheSetterReturns)
{
    QStringList clicked;
    bool selectedDuringClick = false;
    QObject::connect(&toolBar, &SmartToolBar::ItemClick, [&](const QString& key) {
        clicked << key;
        selectedDuringClick = toolBar.Items(key).Selected();
    });
    toolBar.Items("Exit").SetSelected(true);
    EXPECT_EQ(clicked, QStringList{"Exit"});
    EXPECT_TRUE(selectedDuringClick);

    toolBar.Items("Exit").SetSelected(false);
    toolBar.Items("About").SetSelected(true);
    // A second SetSelected(true) on an already selected item emits again, so the expected list
    // holds About twice.
    toolBar.Items("About").SetSelected(true);  // every selection clicks
    EXPECT_EQ(clicked, (QStringList{"Exit", "About", "About"}));
}

// QAction::trigger and QAbstractButton::click go through the same path as a user's click. For the
// side bar, that path also selects the item and checks its button.
TEST_F(BarsTest, UserClicksRaiseTheClickWithTheKey)
{
    Record();
    toolBar.Action("Exit")->trigger();
    toolBar.Action("About")->trigger();
    sideBar.Button("DiveComputer")->click();

    EXPECT_EQ(toolClicks, (QStringList{"Exit", "About"}));
    EXPECT_EQ(sideClicks, QStringList{"DiveComputer"});
    EXPECT_TRUE(sideBar.Items("DiveComputer").Selected());
    EXPECT_TRUE(sideBar.Button("DiveComputer")->isChecked());
}

// Only the true call raises a click, so the list holds one key after both calls, and unselecting
// also unchecks the button.
TEST_F(BarsTest, DeselectingAnItemRaisesNothingAndClearsItsLook)
{
    Record();
    sideBar.Items("Personal").SetSelected(true);
    sideBar.Items("Personal").SetSelected(false);
    EXPECT_EQ(sideClicks, QStringList{"Personal"});
    EXPECT_FALSE(sideBar.Button("Personal")->isChecked());
}

// The logo is a picture, not a button, so it is clicked through raw mouse events. (2, 2) lies
// inside the 10x10 pixmap, and sendEvent delivers each event before it returns.
TEST_F(BarsTest, AClickOnTheLogoRaisesItsClick)
{
    Record();
    QWidget* logo = sideBar.Widget("Logo");
    ASSERT_NE(logo, nullptr);
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, logo->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, logo->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(logo, &press);
    QCoreApplication::sendEvent(logo, &release);
    EXPECT_EQ(sideClicks, QStringList{"Logo"});
}

// Unlike SetSelected, MarkSelected changes only the checked look and raises no click.
TEST_F(BarsTest, MarkingAnItemChangesItsLookOnly)
{
    Record();
    sideBar.Items("Personal").MarkSelected(true);
    EXPECT_TRUE(sideBar.Button("Personal")->isChecked());
    sideBar.Items("Personal").MarkSelected(false);
    EXPECT_FALSE(sideBar.Button("Personal")->isChecked());
    EXPECT_TRUE(sideClicks.isEmpty());
}

// Choosing an option raises ItemTextChange with the option's text instead of ItemClick. Each
// trigger reports again, even when the option is already chosen.
TEST_F(BarsTest, ChoosingAnOptionChecksItAndReportsItsText)
{
    Record();
    toolBar.Action("Metric")->trigger();
    toolBar.Action("Metric")->trigger();  // choosing it again keeps it checked
    EXPECT_EQ(textChanges, (QStringList{"Metric=Metric", "Metric=Metric"}));
    EXPECT_TRUE(toolClicks.isEmpty());
    EXPECT_TRUE(toolBar.Items("Metric").Checked());
    EXPECT_TRUE(toolBar.Action("Metric")->isChecked());
    EXPECT_FALSE(toolBar.Items("Imperial").Checked());

    // Unchecking from code must reach the action as well.
    toolBar.Items("Metric").SetChecked(false);
    EXPECT_FALSE(toolBar.Action("Metric")->isChecked());
}

// Any non-zero value reads back as 1; for example SetVisible(5) gives Visible() == 1 and shows the
// action again.
TEST_F(BarsTest, VisibilityIsAWholeNumberThatShowsAndHidesTheItem)
{
    BarItem& exit = toolBar.Items("Exit");
    EXPECT_EQ(exit.Visible(), 1);
    exit.SetVisible(0);
    EXPECT_EQ(exit.Visible(), 0);
    EXPECT_FALSE(toolBar.Action("Exit")->isVisible());
    exit.SetVisible(5);
    EXPECT_EQ(exit.Visible(), 1);
    EXPECT_TRUE(toolBar.Action("Exit")->isVisible());

    toolBar.Items("Units").SetVisible(0);
    EXPECT_FALSE(toolBar.Action("Units")->isVisible());
    sideBar.Items("DiveComputer").SetVisible(0);
    // QWidget::isVisible is false for every child until its window is shown. Without this line
    // both buttons would read hidden, and the Personal check would prove nothing.
    sideBar.show();
    EXPECT_FALSE(sideBar.Button("DiveComputer")->isVisible());
    EXPECT_TRUE(sideBar.Button("Personal")->isVisible());
}

TEST_F(BarsTest, EnabledFlagReachesTheWidget)
{
    toolBar.Items("Exit").SetEnabled(false);
    EXPECT_FALSE(toolBar.Action("Exit")->isEnabled());
    sideBar.Items("Personal").SetEnabled(false);
    EXPECT_FALSE(sideBar.Button("Personal")->isEnabled());
}

// The bar asks the handler for the window by key and shows whatever widget it returns as a popup.
// Setting the item's text beforehand must survive the drop-down.
TEST_F(BarsTest, DropDownWindowComesFromTheHostAndShowsTheItemText)
{
    QStringList asked;
    QWidget listing;
    toolBar.SetDropDownHandler([&](const QString& key) -> QWidget* {
        asked << key;
        return key == "LTD" ? &listing : nullptr;
    });
    toolBar.Items("LTD").SetText("#12 05/21/2009 03:30 PM");
    toolBar.DropDown("LTD");
    EXPECT_EQ(asked, QStringList{"LTD"});
    EXPECT_TRUE(listing.isVisible());
    EXPECT_TRUE(listing.windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(toolBar.Items("LTD").Text(), "#12 05/21/2009 03:30 PM");
}

// The entry is added after SetUp, and findChild finds its line edit by the key used as object
// name.
TEST_F(BarsTest, ATextEntryKeepsWhatIsTypedInItsItemAndShowsWhatCodeSets)
{
    Record();
    toolBar.AddTextEntry("Leg", "Leg #:", "Enter navigation leg number");
    auto* edit = toolBar.findChild<QLineEdit*>("Leg");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toolTip(), "Enter navigation leg number");
    for (const char key : {'1', '2'}) {   // typed, as the user does
        // Qt's digit key codes are consecutive, so for '1' this gives Qt::Key_1. The event also
        // carries the character, which is what QLineEdit inserts.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (key - '0'), Qt::NoModifier, QString(QChar(key)));
        QCoreApplication::sendEvent(edit, &press);
    }
    // Typing updates the item's text without a click, and SetText pushes back into the edit.
    EXPECT_EQ(toolBar.Items("Leg").Text(), "12");
    toolBar.Items("Leg").SetText(QString());
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(toolClicks.isEmpty());
}

// widgetForAction gives the tool button behind each action. Its accessible name must be the tool
// tip, so the Units button reads "Units of Measurement", not its key.
TEST_F(BarsTest, IconButtonsAreNamedByTheirToolTipsForScreenReaders)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Exit", "Exit"}, {"Units", "Units of Measurement"}, {"Help", "Help"}};
    for (const auto& [key, name] : cases) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(toolBar.widgetForAction(toolBar.Action(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->text(QAccessible::Name), name) << key;
    }
}

TEST_F(BarsTest, AnAccessiblePressOnASideBarItemSelectsItAsAClickDoes)
{
    // Assistive tools offer "press", and "toggle" for a button that stays down.
    Record();
    // Each pass first unmarks the item, which raises nothing, and clears the recorded clicks, so
    // both actions start from the same unselected state.
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        SCOPED_TRACE(qPrintable(action));
        sideClicks.clear();
        sideBar.Items("DiveComputer").MarkSelected(false);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(sideBar.Button("DiveComputer"));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->actionInterface(), nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), "Radarar Edeze");
        // The press action must be offered even in the pass that performs toggle.
        EXPECT_TRUE(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        item->actionInterface()->doAction(action);
        EXPECT_EQ(sideClicks, QStringList{"DiveComputer"});
        EXPECT_TRUE(sideBar.Items("DiveComputer").Selected());
        EXPECT_TRUE(item->state().checked);
        // One of a set of choices: a screen reader says the shown form's item is selected.
        EXPECT_EQ(item->role(), QAccessible::RadioButton);
    }
}

// Keys match case-sensitively, and an unknown key throws std::out_of_range instead of returning an
// empty item. Text is the shown caption, which may differ from the key.
TEST_F(BarsTest, ItemsAreFoundByKeyOnly)
{
    EXPECT_TRUE(toolBar.HasItem("Imperial"));
    EXPECT_FALSE(toolBar.HasItem("imperial"));
    EXPECT_FALSE(sideBar.HasItem(""));  // group headers have no key
    EXPECT_THROW(toolBar.Items("Nothing"), std::out_of_range);
    EXPECT_EQ(toolBar.Items("About").ToolTipText(), "About the program");
    EXPECT_EQ(sideBar.Items("DiveComputer").Text(), "Radarar Edeze");
    EXPECT_EQ(sideBar.Button("DiveComputer")->toolTip(), "The dive computer");
}

} // namespace
} // namespace kvl
