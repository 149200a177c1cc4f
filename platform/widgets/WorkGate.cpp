#include "platform/widgets/WorkGate.h"

#include "platform/runtime/WorkBusy.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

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

bool HeldNow(const QObject* target)
{
    if (!Busy::Now())
        return false;
    const QWidget* widget = WidgetOfTarget(target);
    if (!widget)
        return true;   // an action of no window: outside the wait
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
            return false;
        if (event->type() == QEvent::Show) {
            NoteWindowShown(watched);
            return false;
        }
        const Road road = RoadOf(*event, watched);
        if (road == Road::Not || !HeldNow(watched))
            return false;
        event->ignore();
        if (road == Road::Told)
            TellRefusal();
        return true;
    }

private:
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
};

// --- The accessible layer ----------------------------------------------------------

// Qt's own interface of a widget, behind the gate: what a reader reads passes through
// unchanged; an action, a text edit or a value set runs only when the gate lets it.
class GatedAccessible : public QAccessibleInterface,
                        public QAccessibleActionInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleValueInterface {
public:
    explicit GatedAccessible(QAccessibleInterface* inner) : inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}
    // The inner interface stays in Qt's cache under its own id; it goes with this one.
    ~GatedAccessible() override { QAccessible::deleteAccessibleInterface(innerId_); }

    bool isValid() const override { return inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return inner_->indexOfChild(child); }
    QString text(QAccessible::Text kind) const override { return inner_->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (!Refused())
            inner_->setText(kind, text);
    }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override { return inner_->state(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void virtual_hook(int id, void* data) override { inner_->virtual_hook(id, data); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        void* own = inner_->interface_cast(type);
        if (!own)
            return nullptr;
        switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
        default: return own;
        }
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return inner_->actionInterface()->actionNames(); }
    QString localizedActionName(const QString& name) const override
    {
        return inner_->actionInterface()->localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return inner_->actionInterface()->localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        if (!Refused())
            inner_->actionInterface()->doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return inner_->actionInterface()->keyBindingsForAction(name);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override
    {
        if (!Refused())
            inner_->editableTextInterface()->deleteText(start, end);
    }
    void insertText(int offset, const QString& text) override
    {
        if (!Refused())
            inner_->editableTextInterface()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString& text) override
    {
        if (!Refused())
            inner_->editableTextInterface()->replaceText(start, end, text);
    }

    // QAccessibleValueInterface
    QVariant currentValue() const override { return inner_->valueInterface()->currentValue(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (!Refused())
            inner_->valueInterface()->setCurrentValue(value);
    }
    QVariant maximumValue() const override { return inner_->valueInterface()->maximumValue(); }
    QVariant minimumValue() const override { return inner_->valueInterface()->minimumValue(); }
    QVariant minimumStepSize() const override { return inner_->valueInterface()->minimumStepSize(); }

private:
    bool Refused() const { return WorkGate::RefusesAccessibleAction(inner_->object()); }

    QAccessibleInterface* const inner_;
    const QAccessible::Id innerId_;
};

// The classes whose interfaces act on a reader's word. Views and combo boxes have the
// program's own interfaces (ListAccessible, TickListAccessible), which ask the gate.
constexpr std::array kGatedClasses{
    "QPushButton", "QCheckBox", "QRadioButton", "QToolButton",   "QCommandLinkButton", "QLineEdit",
    "QTextEdit",   "QPlainTextEdit", "QAbstractSpinBox", "QSpinBox", "QDoubleSpinBox", "QDateTimeEdit",
    "QDateEdit",   "QTimeEdit", "QAbstractSlider", "QSlider", "QScrollBar", "QDial", "QGroupBox", "QTabBar",
};

// The object whose own interface is being made under the gate's.
const QObject* madeUnderGate = nullptr;

QAccessibleInterface* GatedFactory(const QString& className, QObject* object)
{
    const auto gated = [&className](const char* name) { return className == QLatin1String(name); };
    if (!object || object == madeUnderGate || !object->isWidgetType() ||
        std::none_of(kGatedClasses.begin(), kGatedClasses.end(), gated))
        return nullptr;
    const QObject* outer = std::exchange(madeUnderGate, object);
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    madeUnderGate = outer;
    return own ? new GatedAccessible(own) : nullptr;
}

} // namespace

void WorkGate::Install()
{
    static const bool filtered = (qApp->installEventFilter(new GateFilter(qApp)), true);
    Q_UNUSED(filtered);
    // The factory asked last is asked first.
    QAccessible::removeFactory(GatedFactory);
    QAccessible::installFactory(GatedFactory);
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
    if (const QWidget* widget = WidgetOfTarget(target); widget && (!widget->isEnabled() || BlockedByModal(*widget))) {
        QApplication::beep();
        return true;
    }
    if (const auto* action = qobject_cast<const QAction*>(target); action && !action->isEnabled())
        return true;
    return Refuses(target);
}

} // namespace kvl
