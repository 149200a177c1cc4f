#include "platform/widgets/ReaderEvents.h"

#include "platform/widgets/AccessiblePart.h"
#include "platform/widgets/HeldKeys.h"
#include "platform/widgets/TickListAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <utility>

namespace kvl {

namespace {

struct Gate {
    // The widget that took the focus, while its focus is not told yet, and the one that
    // lost it, while the focus moves.
    QPointer<QWidget> taking;
    QPointer<QWidget> leaving;
    // The forms filling their boxes (only compared, never used).
    QList<const QWidget*> filling;
    std::function<void(QAccessibleEvent&)> listener;
};

Gate& TheGate()
{
    static Gate gate;
    return gate;
}

bool CaretOrSelection(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

// A change of what a widget shows or holds, as against its coming, going or focus.
bool ContentChange(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::ValueChanged:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
    case QAccessible::StateChanged:
        return true;
    default:
        return false;
    }
}

// Whether `object` is `outer` or lies in it; a list's drop-down lies in its list.
bool Within(const QObject* outer, const QObject* object)
{
    if (!outer)
        return false;
    for (; object; object = object->parent())
        if (object == outer)
            return true;
    return false;
}

void Tell(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Tell);
}

// A widget shown or hidden with its form: a reader is told of the form through its focus.
bool ComesOrGoes(QAccessible::Event type)
{
    return type == QAccessible::ObjectShow || type == QAccessible::ObjectHide
           || type == QAccessible::LocationChanged;
}

// A box given the text it holds already (a form showing a value again) changes nothing.
bool TextLeftAsItWas(const QAccessibleEvent& event)
{
    if (event.type() != QAccessible::TextUpdated)
        return false;
    const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(event);
    return update.textRemoved() == update.textInserted();
}

// Long work moves its progress many times a second; a reader told each move falls behind
// and never reaches what comes after it. Progress from one source is told at most every
// few seconds, and always when the work ends.
class ProgressPace {
public:
    bool TooSoon(const QObject* source, bool end)
    {
        constexpr qint64 kProgressToldEveryMs = 3000;
        if (source == last_ && since_.isValid() && !since_.hasExpired(kProgressToldEveryMs) && !end)
            return true;
        last_ = source;
        since_.start();
        return false;
    }

private:
    QPointer<const QObject> last_;
    QElapsedTimer since_;
};

// A progress bar's value, as the bar moves.
bool ProgressTooSoon(const QAccessibleEvent& event)
{
    static ProgressPace pace;
    const auto* bar = qobject_cast<const QProgressBar*>(event.object());
    if (event.type() != QAccessible::ValueChanged || !bar)
        return false;
    return pace.TooSoon(bar, bar->value() == bar->maximum());
}

// A widget out of sight never has the keys, whatever Qt says: a file dialog's hidden view
// (its detail view while it shows a list) follows the shown one's current entry, and a
// reader told of both would take the hidden one's for the focus and say nothing.
bool FocusOutOfSight(const QAccessibleEvent& event)
{
    const auto* widget = qobject_cast<const QWidget*>(event.object());
    return event.type() == QAccessible::Focus && widget && !widget->isVisible();
}

bool Held(const Gate& gate, const QAccessibleEvent& event)
{
    const QAccessible::Event type = event.type();
    if (ProgressTooSoon(event) || FocusOutOfSight(event))
        return true;
    if (CaretOrSelection(type) && (Within(gate.taking, event.object()) || Within(gate.leaving, event.object())))
        return true;
    if (TextLeftAsItWas(event))
        return true;
    if (ComesOrGoes(type))
        return std::any_of(gate.filling.begin(), gate.filling.end(),
                           [&](const QWidget* form) { return form != event.object() && Within(form, event.object()); });
    if (!ContentChange(type))
        return false;
    // Nothing a reader could be shown: a widget that is made, filled or refilled out of sight.
    if (const auto* widget = qobject_cast<const QWidget*>(event.object()); widget && !widget->isVisible())
        return true;
    return std::any_of(gate.filling.begin(), gate.filling.end(),
                       [&](const QWidget* form) { return Within(form, event.object()); });
}

void Tell(QAccessibleEvent* event)
{
    Gate& gate = TheGate();
    // Qt has applied a table's change to its reader before asking the handler, and its
    // Linux bridge passes no such event on: told again, the change would be applied twice.
    if (event->type() == QAccessible::TableModelChanged || Held(gate, *event) || !ReadTableEvent(*event))
        return;
    if (event->type() == QAccessible::Focus && event->object() == gate.taking)
        gate.taking = nullptr;
    if (gate.listener)
        gate.listener(*event);
    PassOn(event);
}

// A menu that opens with no entry marked marks its first one, which a reader then says:
// a menu opened on nothing is silent until an arrow is pressed.
void MarkFirstEntry(QMenu& menu)
{
    if (menu.activeAction() || !menu.isVisible())
        return;
    const QList<QAction*> entries = menu.actions();
    const auto first = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
        return entry->isVisible() && entry->isEnabled() && !entry->isSeparator();
    });
    if (first != entries.end())
        menu.setActiveAction(*first);
}

// Marks the widgets the focus leaves and takes before their own handlers move their carets
// (let go at the next turn of the event loop, when a focus was never told), and the first
// entry of a menu once it is open.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool focusMove = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        if (focusMove && watched->isWidgetType() && QAccessible::isActive()) {
            (event->type() == QEvent::FocusIn ? TheGate().taking : TheGate().leaving) = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(this, [] { TheGate().taking = TheGate().leaving = nullptr; }, Qt::QueuedConnection);
        } else if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::Show) {
            QMetaObject::invokeMethod(menu, [menu] { MarkFirstEntry(*menu); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// A notice of the window: no widget of its own, named by what it tells. A reader
// speaks a notification as it comes to show.
class Notice : public AccessiblePart {
public:
    Notice(QWidget& window, QString text) : window_(&window), text_(std::move(text)) {}

    bool isValid() const override { return window_ != nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? text_ : QString(); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString text_;
};

} // namespace

void UseReaderEventOrder()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(&Tell);
        UseTickListReaders();
        LetGoOfHeldAltPresses();
        qApp->installEventFilter(new FocusWatch(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

QuietFilling::QuietFilling(QWidget& form) : form_(form)
{
    UseReaderEventOrder();
    TheGate().filling.append(&form_);
}

// The changes the filling queued (a list tells its entry once it is filled) are handled
// at the next turn of the event loop, still unheard.
QuietFilling::~QuietFilling()
{
    const QWidget* form = &form_;
    QMetaObject::invokeMethod(qApp, [form] { TheGate().filling.removeOne(form); }, Qt::QueuedConnection);
}

void ListenToReaderEvents(std::function<void(QAccessibleEvent&)> listener)
{
    UseReaderEventOrder();
    TheGate().listener = std::move(listener);
}

void Announce(QWidget& window, const QString& text)
{
    // Each notice is a new object, so a reader never reads a cached name. A reader asks
    // for a notice's text only after its event has come through, and a transfer tells
    // several in a burst: the last few stay alive, the oldest goes as a new one comes.
    constexpr size_t kNoticesKept = 32;
    static std::deque<QAccessible::Id> kept;
    const QAccessible::Id shown = QAccessible::registerAccessibleInterface(new Notice(*window.window(), text));
    QAccessibleEvent event(QAccessible::accessibleInterface(shown), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
    kept.push_back(shown);
    if (kept.size() > kNoticesKept) {
        if (QAccessible::accessibleInterface(kept.front()))
            QAccessible::deleteAccessibleInterface(kept.front());
        kept.pop_front();
    }
}

void AnnounceProgress(QWidget& window, const QString& text, bool end)
{
    static ProgressPace pace;
    if (!pace.TooSoon(window.window(), end))
        Announce(window, text);
}

} // namespace kvl
