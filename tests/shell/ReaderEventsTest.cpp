// What a screen reader is told as a form opens: the box that takes the focus, first, and
// nothing of the entries, values and carets the form sets as it fills its boxes.
#include "forms/ChildForm.h"
#include "shell/MDI_MainFrm.h"
#include "tests/shell/CommandsTest.h"
#include "tests/support/KeyPresses.h"
#include "platform/widgets/ReaderEvents.h"
#include "tests/support/ReaderListening.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>
#include <ios>

namespace kvl::test {
namespace {

class ReaderEventsTest : public CommandsTest {};

// Made or destroyed: told of any widget, as the reader's own record of the widgets needs.
bool MadeOrDestroyed(QAccessible::Event type)
{
    return type == QAccessible::ObjectCreated || type == QAccessible::ObjectDestroyed;
}

TEST_F(ReaderEventsTest, AFormThatOpensTellsItsFocusAndNothingOfItsFilling)
{
    AddDives(3);
    ASSERT_TRUE(ShowActive(Frm()));
    for (const char* key : {"Dive", "Location", "Buddies", "Personal", "Queries", "Dive"}) {
        SCOPED_TRACE(key);
        ReaderListening reader;
        Side(key);
        QApplication::processEvents();
        QWidget* focused = Focused();
        ASSERT_TRUE(focused);
        const ChildForm* form = nullptr;
        for (QWidget* w = focused; w && !form; w = w->parentWidget())
            form = qobject_cast<ChildForm*>(w);
        ASSERT_TRUE(form);
        const std::vector<ToldEvent>& told = reader.Told();
        const auto focus = std::find_if(told.begin(), told.end(), [&](const ToldEvent& event) {
            return event.type == QAccessible::Focus && event.object == focused;
        });
        ASSERT_NE(focus, told.end());
        // Nothing of the form but its focus: no widget shown in it, no entry, value, caret or
        // state it sets.
        for (const ToldEvent& event : told) {
            auto* widget = qobject_cast<QWidget*>(event.object);
            const bool heard = !MadeOrDestroyed(event.type);
            const bool filling = heard && widget && widget != focused && !qobject_cast<ChildForm*>(widget)
                                 && form->isAncestorOf(widget);
            EXPECT_FALSE(filling) << "event 0x" << std::hex << int(event.type) << " of " << std::dec
                                  << qPrintable(widget->objectName() + " " + widget->metaObject()->className());
            EXPECT_FALSE(!MadeOrDestroyed(event.type) && widget == focused && &event < &*focus)
                << "the focused box's own change before its focus";
        }
    }
}

// A reader asks for a notice's text only after its event came through: the notices of a
// burst (a transfer's statuses) are all still there to be read after it.
TEST_F(ReaderEventsTest, EveryNoticeOfABurstCanStillBeReadAfterIt)
{
    ReaderListening reader;
    const QStringList texts{"Retrieving Dives Index...", "Retrieving Dives Index...Completed.",
                            "Saving dives...", "Status: Download Completed!", "Saving dives...completed."};
    for (const QString& text : texts)
        Announce(Frm(), text);
    QStringList read;
    for (const ToldEvent& told : reader.Told())
        if (QAccessibleInterface* notice = told.id ? QAccessible::accessibleInterface(told.id) : nullptr)
            read << notice->text(QAccessible::Name);
    EXPECT_EQ(read, texts);
}

// A progress bar that moves many times a second is told once, then at its end.
TEST_F(ReaderEventsTest, AProgressBarsQuickMovesAreToldOnceAndThenItsEnd)
{
    ReaderListening reader;
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.show();
    for (int value = 1; value <= 100; ++value)
        bar.setValue(value);
    const auto told = std::count_if(reader.Told().begin(), reader.Told().end(), [&](const ToldEvent& event) {
        return event.type == QAccessible::ValueChanged && event.object == &bar;
    });
    EXPECT_EQ(told, 2);
}

// With a reader listening, Qt keeps an accessible object for each widget it is told of;
// a form shown again and again, and closed, leaves none behind.
TEST_F(ReaderEventsTest, FormsShownAgainAndAgainLeaveNoAccessibleObjectsBehind)
{
    AddDives(3);
    ASSERT_TRUE(ShowActive(Frm()));
    ReaderListening reader;
    const auto cycle = [&] {
        for (const char* key : {"Dive", "Location", "Buddies", "Personal", "Details", "Dive", "Personal"}) {
            Side(key);
            QApplication::processEvents();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    EXPECT_EQ(ReaderListening::ObjectsLeftByRounds(cycle, 5), 0);
}

} // namespace
} // namespace kvl::test
