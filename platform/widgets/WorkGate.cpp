#include "platform/widgets/WorkGate.h"

#include "platform/runtime/WorkBusy.h"
#include "platform/widgets/LineBoxGuards.h"
#include "platform/widgets/ListAccessible.h"
#include "platform/widgets/QtReaderGate.h"
#include "platform/widgets/ToggleAccessible.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace kvl {

namespace {

std::function<void(const QString&)>& Teller()
{
    static std::function<void(const QString&)> tell;
    return tell;
}

void TellRefusal()
{
    if (Teller())
        Teller()(Busy::Word());
    else
        QApplication::beep();
}

// The widget a command's target belongs to: itself, an action's first widget, a
// shortcut's widget; nullptr for an action on no widget.
const QWidget* WidgetOfTarget(const QObject* target)
{
    if (!target)
        return nullptr;
    if (target->isWidgetType())
        return static_cast<const QWidget*>(target);
    if (const auto* action = qobject_cast<const QAction*>(target)) {
        for (const QObject* user : action->associatedObjects())
            if (user->isWidgetType())
                return static_cast<const QWidget*>(user);
        return nullptr;
    }
    if (qobject_cast<const QShortcut*>(target) && target->parent() && target->parent()->isWidgetType())
        return static_cast<const QWidget*>(target->parent());
    return nullptr;
}

// Through parents and the windows that own popups and dialogs.
bool Within(const QWidget* widget, const QObject* window)
{
    for (const QWidget* part = widget; part; part = part->parentWidget())
        if (part == window)
            return true;
    return false;
}

// Commands start at widgets, actions and shortcuts; a window's own events (a QWindow's)
// reach its widgets next and are judged there.
bool CommandTarget(const QObject* target)
{
    return target && (target->isWidgetType() || qobject_cast<const QAction*>(target) ||
                      qobject_cast<const QShortcut*>(target));
}

bool HeldNow(const QObject* target)
{
    if (!Busy::Now() || !CommandTarget(target))
        return false;
    const QWidget* widget = WidgetOfTarget(target);
    if (!widget)
        return true;   // an action of no window, or a shortcut of none: outside the wait
    for (const QObject* live : Busy::LiveWindows())
        if (Within(widget, live))
            return false;
    return true;
}

// A modal window blocks widget: an application-modal one every other window, a
// window-modal one the windows it stands on.
bool BlockedByModal(const QWidget& widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || Within(&widget, modal))
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* under = modal->parentWidget(); under; under = under->parentWidget())
        if (under->window() == widget.window())
            return true;
    return false;
}

// The events by which a command starts; the first of each gesture tells the refusal.
enum class Road { Not, Silent, Told };

Road RoadOf(const QEvent& event, const QObject* target)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return Road::Told;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return Road::Silent;
    case QEvent::Close: {
        // A window's close (its title bar's button, or asked of it); a popup that closes
        // starts nothing.
        const QWidget* widget = target->isWidgetType() ? static_cast<const QWidget*>(target) : nullptr;
        return widget && widget->isWindow() && widget->windowType() != Qt::Popup ? Road::Told : Road::Not;
    }
    default:
        return Road::Not;
    }
}

class GateFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!Busy::Now())
            return event->type() == QEvent::Timer && DropsHeldClick(watched, *event);
        if (event->type() == QEvent::Show) {
            NoteWindowShown(watched);
            return false;
        }
        if (event->type() == QEvent::Timer)
            return HoldsClick(watched);
        const Road road = RoadOf(*event, watched);
        if (road == Road::Not || !HeldNow(watched))
            return false;
        event->ignore();
        if (road == Road::Told)
            TellRefusal();
        return true;
    }

private:
    // A screen reader's press of a button (Qt's own reader) shows it down and clicks it
    // from the button's timer a moment later; the timer comes again until it clicks. A
    // button outside the wait's window stays down and clicks when the work has ended;
    // the refusal is told once.
    bool HoldsClick(QObject* watched)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !HeldNow(watched))
            return false;
        if (HeldClickOf(watched) == heldClicks_.end()) {
            heldClicks_.push_back({button, button->isVisible()});
            TellRefusal();
        }
        return true;
    }

    // The click held through the work comes once it has ended: it is dropped, the
    // button up, when the button can no longer be clicked (disabled, hidden, its window
    // closed, or a modal window over it), as a click of the mouse would be.
    bool DropsHeldClick(QObject* watched, QEvent& event)
    {
        const auto held = HeldClickOf(watched);
        if (held == heldClicks_.end())
            return false;
        const bool shownThen = held->shown;
        heldClicks_.erase(held);
        std::erase_if(heldClicks_, [](const HeldClick& click) { return click.button.isNull(); });
        auto* button = static_cast<QAbstractButton*>(watched);
        const bool hidden = !button->isVisibleTo(button->window()) || (shownThen && !button->isVisible());
        if (button->isEnabled() && !hidden && !BlockedByModal(*button))
            return false;
        // The button's own timer ends its press: told nothing, its state as it was.
        const QSignalBlocker quiet(button);
        const bool checked = button->isChecked();
        static_cast<QObject*>(button)->event(&event);
        button->setChecked(checked);
        button->setDown(false);
        return true;
    }

    struct HeldClick {
        QPointer<QAbstractButton> button;
        bool shown;   // on screen as it was pressed: gone from the screen since, it was closed
    };

    std::vector<HeldClick>::iterator HeldClickOf(const QObject* watched)
    {
        return std::find_if(heldClicks_.begin(), heldClicks_.end(),
                            [watched](const HeldClick& click) { return click.button == watched; });
    }

    // A dialog or popup that comes up while work runs is the work's own question (or one
    // of its window's parts): its controls stay live. The held windows are there before.
    static void NoteWindowShown(QObject* watched)
    {
        if (!watched->isWidgetType())
            return;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowType() != Qt::Window && HeldNow(widget))
            Busy::AddLiveWindow(widget);
    }

    // The buttons whose click is held, told once each.
    std::vector<HeldClick> heldClicks_;
};

} // namespace

void WorkGate::Install()
{
    static const bool filtered = (qApp->installEventFilter(new GateFilter(qApp)), true);
    Q_UNUSED(filtered);
    // Every reader that changes a widget asks the gate: the program's own, and Qt's behind the gate's.
    UseToggleReaders();
    UseLineBoxGuards();
    UseListNames();
    UseQtReaderGate();
}

void WorkGate::SetTeller(std::function<void(const QString& word)> tell)
{
    Teller() = std::move(tell);
}

bool WorkGate::Holds(const QObject* target)
{
    return HeldNow(target);
}

bool WorkGate::Refuses(const QObject* target)
{
    if (!HeldNow(target))
        return false;
    TellRefusal();
    return true;
}

bool WorkGate::RefusesAccessibleAction(const QObject* target)
{
    // Held by long work first: the refusal says the work's word, though the wait's own
    // window (modal) or the work (disabling what it uses) keeps the widget from the user too.
    if (Refuses(target))
        return true;
    if (const QWidget* widget = WidgetOfTarget(target); widget && (!widget->isEnabled() || BlockedByModal(*widget))) {
        QApplication::beep();
        return true;
    }
    const auto* action = qobject_cast<const QAction*>(target);
    return action && !action->isEnabled();
}

} // namespace kvl
