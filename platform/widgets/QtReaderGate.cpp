#include "platform/widgets/QtReaderGate.h"

#include "platform/runtime/WorkBusy.h"
#include "platform/widgets/TickListAccessible.h"
#include "platform/widgets/WorkGate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QWidget>

#include <array>

namespace kvl {

namespace {

// The classes whose readers Qt makes and whose changes a reader asks for, the focus
// among them (a box the focus leaves is checked by its form); a widget of the program's
// own that is read as a plain widget is read by Qt's reader of "QWidget". Line boxes,
// lists, check boxes and option buttons have readers of the program's own.
constexpr std::array kGatedClasses {"QToolButton", "QMenu", "QMenuBar", "QPlainTextEdit", "QTextEdit", "QTextBrowser",
    "QTabBar", "QTableView", "QListView", "QTreeView", "QAbstractSpinBox", "QSpinBox", "QDoubleSpinBox",
    "QCalendarWidget", "QPushButton", "QGroupBox", "QAbstractScrollArea", "QScrollArea", "QWidget"};

bool GatedClass(const QString& className)
{
    for (const char* gated : kGatedClasses)
        if (className == QLatin1String(gated))
            return true;
    return false;
}

// A box whose text a reader may read but not change.
bool LockedText(const QWidget* widget)
{
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return memo->isReadOnly();
    const auto* text = qobject_cast<const QTextEdit*>(widget);
    return text && text->isReadOnly();
}

// Qt's reader of a widget or of a part of one (a cell, a menu entry), asked for all that
// a reader hears; a change is asked of it only when the gate lets it through. The parts
// Qt's reader hands out (cells, headers, menu entries) are handed out behind a gate of
// their own, judged on the same widget.
class GatedReader : public QAccessibleInterface,
                    public QAccessibleActionInterface,
                    public QAccessibleEditableTextInterface,
                    public QAccessibleValueInterface,
                    public QAccessibleTableInterface {
public:
    // owns: the gate deletes Qt's reader with itself (a widget's or a menu entry's
    // reader, which Qt's cache no longer finds once the gate's stands in its place); a
    // cell's belongs to its table's reader.
    GatedReader(QAccessibleInterface* behind, QWidget* widget, bool owns)
        : behind_(behind), behindId_(QAccessible::uniqueId(behind)), widget_(widget), owns_(owns)
    {
    }
    ~GatedReader() override
    {
        for (const QAccessible::Id part : std::as_const(parts_))
            if (dynamic_cast<GatedReader*>(QAccessible::accessibleInterface(part)))
                QAccessible::deleteAccessibleInterface(part);
        if (owns_)
            QAccessible::deleteAccessibleInterface(behindId_);
    }

    // Qt's reader, or nullptr once it is gone (a table's reader makes its cells anew
    // when the rows change).
    QAccessibleInterface* Behind() const
    {
        return QAccessible::accessibleInterface(behindId_) == behind_ ? behind_ : nullptr;
    }

    bool isValid() const override { return Behind() && Behind()->isValid(); }
    QObject* object() const override { return Behind() ? Behind()->object() : nullptr; }
    QWindow* window() const override { return Behind() ? Behind()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return Behind() ? Behind()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return Behind() ? Part(Behind()->focusChild()) : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return Behind() ? Part(Behind()->childAt(x, y)) : nullptr;
    }
    QAccessibleInterface* parent() const override { return Behind() ? Behind()->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override { return Behind() ? Part(Behind()->child(index)) : nullptr; }
    int childCount() const override { return Behind() ? Behind()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* part) const override
    {
        if (!Behind() || !part)
            return -1;
        auto* asked = const_cast<QAccessibleInterface*>(part);
        const int index = Behind()->indexOfChild(ReaderBehindGate(asked));
        if (index >= 0 || !dynamic_cast<GatedReader*>(asked) || !asked->isValid())
            return index;
        // Some of Qt's readers know a part only while its parent is themselves (a tab
        // bar's tabs); the gate's stands in their place, so the part is looked for.
        for (int at = 0; at < childCount(); ++at)
            if (child(at) == asked)
                return at;
        return -1;
    }
    QString text(QAccessible::Text kind) const override { return Behind() ? Behind()->text(kind) : QString(); }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (Behind() && !Refused(kind == QAccessible::Value ? Change::Text : Change::Other))
            Behind()->setText(kind, text);
    }
    QRect rect() const override { return Behind() ? Behind()->rect() : QRect(); }
    QAccessible::Role role() const override { return Behind() ? Behind()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        if (Behind())
            return Behind()->state();
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    QColor foregroundColor() const override { return Behind() ? Behind()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return Behind() ? Behind()->backgroundColor() : QColor(); }
    void virtual_hook(int id, void* data) override
    {
        if (Behind())
            Behind()->virtual_hook(id, data);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        void* behind = Behind() ? Behind()->interface_cast(type) : nullptr;
        if (!behind)
            return nullptr;
        switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TableInterface: return static_cast<QAccessibleTableInterface*>(this);
        default: return behind; // what a reader reads only
        }
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return Actions() ? Actions()->actionNames() : QStringList(); }
    QString localizedActionName(const QString& name) const override
    {
        return Actions() ? Actions()->localizedActionName(name) : QString();
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return Actions() ? Actions()->localizedActionDescription(name) : QString();
    }
    void doAction(const QString& name) override
    {
        if (Actions() && !(LeftToTheHold(name) ? RefusedUnlessBusy() : Refused(Change::Other)))
            Actions()->doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return Actions() ? Actions()->keyBindingsForAction(name) : QStringList();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override
    {
        if (Edits() && !Refused(Change::Text))
            Edits()->deleteText(start, end);
    }
    void insertText(int offset, const QString& text) override
    {
        if (Edits() && !Refused(Change::Text))
            Edits()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString& text) override
    {
        if (Edits() && !Refused(Change::Text))
            Edits()->replaceText(start, end, text);
    }

    // QAccessibleValueInterface
    QVariant currentValue() const override { return Value() ? Value()->currentValue() : QVariant(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (Value() && !Refused(Change::Other))
            Value()->setCurrentValue(value);
    }
    QVariant maximumValue() const override { return Value() ? Value()->maximumValue() : QVariant(); }
    QVariant minimumValue() const override { return Value() ? Value()->minimumValue() : QVariant(); }
    QVariant minimumStepSize() const override { return Value() ? Value()->minimumStepSize() : QVariant(); }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return Table() ? Part(Table()->caption()) : nullptr; }
    QAccessibleInterface* summary() const override { return Table() ? Part(Table()->summary()) : nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return Table() ? Part(Table()->cellAt(row, column)) : nullptr;
    }
    int selectedCellCount() const override { return Table() ? Table()->selectedCellCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells = Table() ? Table()->selectedCells() : QList<QAccessibleInterface*>();
        for (QAccessibleInterface*& cell : cells)
            cell = Part(cell);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return Table() ? Table()->columnDescription(column) : QString();
    }
    QString rowDescription(int row) const override { return Table() ? Table()->rowDescription(row) : QString(); }
    int selectedColumnCount() const override { return Table() ? Table()->selectedColumnCount() : 0; }
    int selectedRowCount() const override { return Table() ? Table()->selectedRowCount() : 0; }
    int columnCount() const override { return Table() ? Table()->columnCount() : 0; }
    int rowCount() const override { return Table() ? Table()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return Table() ? Table()->selectedColumns() : QList<int>(); }
    QList<int> selectedRows() const override { return Table() ? Table()->selectedRows() : QList<int>(); }
    bool isColumnSelected(int column) const override { return Table() && Table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Table() && Table()->isRowSelected(row); }
    bool selectRow(int row) override { return Table() && !Refused(Change::Other) && Table()->selectRow(row); }
    bool selectColumn(int column) override
    {
        return Table() && !Refused(Change::Other) && Table()->selectColumn(column);
    }
    bool unselectRow(int row) override { return Table() && !Refused(Change::Other) && Table()->unselectRow(row); }
    bool unselectColumn(int column) override
    {
        return Table() && !Refused(Change::Other) && Table()->unselectColumn(column);
    }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (Table())
            Table()->modelChange(event);
    }

private:
    enum class Change { Text, Other };

    QAccessibleActionInterface* Actions() const { return Behind() ? Behind()->actionInterface() : nullptr; }
    QAccessibleEditableTextInterface* Edits() const { return Behind() ? Behind()->editableTextInterface() : nullptr; }
    QAccessibleValueInterface* Value() const { return Behind() ? Behind()->valueInterface() : nullptr; }
    QAccessibleTableInterface* Table() const { return Behind() ? Behind()->tableInterface() : nullptr; }

    bool Refused(Change change) const
    {
        if (!widget_)
            return true;
        return (change == Change::Text && LockedText(widget_)) || WorkGate::RefusesAccessibleAction(widget_);
    }

    // Qt's reader presses a push button by its timer, which the gate holds through long
    // work (the button down, clicked when the work has ended); a press that opens the
    // button's menu comes at once.
    bool LeftToTheHold(const QString& action) const
    {
        const auto* button = qobject_cast<const QPushButton*>(widget_.data());
        return button && !button->menu() && action == pressAction();
    }
    bool RefusedUnlessBusy() const { return !Busy::Now() && Refused(Change::Other); }

    // A part Qt's reader hands out, behind a gate of its own; a widget's reader is asked
    // for through the factories, so it is behind one already where it needs one.
    QAccessibleInterface* Part(QAccessibleInterface* part) const
    {
        if (!part || dynamic_cast<GatedReader*>(part) || (part->object() && part->object()->isWidgetType()))
            return part;
        const QAccessible::Id partId = QAccessible::uniqueId(part);
        if (const auto known = parts_.constFind(partId); known != parts_.constEnd()) {
            auto* gated = dynamic_cast<GatedReader*>(QAccessible::accessibleInterface(*known));
            if (gated && gated->Behind() == part)
                return gated;
            if (gated)
                QAccessible::deleteAccessibleInterface(*known);
        }
        ForgetGoneParts();
        auto* gated = new GatedReader(part, widget_, part->object() != nullptr);
        parts_.insert(partId, QAccessible::registerAccessibleInterface(gated));
        return gated;
    }

    // Lets the parts whose readers Qt has let go of go too, now and then.
    void ForgetGoneParts() const
    {
        if (parts_.size() < 2 * partsKept_ + 64)
            return;
        for (auto part = parts_.begin(); part != parts_.end();) {
            auto* gated = dynamic_cast<GatedReader*>(QAccessible::accessibleInterface(*part));
            if (gated && gated->Behind()) {
                ++part;
                continue;
            }
            if (gated)
                QAccessible::deleteAccessibleInterface(*part);
            part = parts_.erase(part);
        }
        partsKept_ = parts_.size();
    }

    QAccessibleInterface* behind_;
    QAccessible::Id behindId_;
    QPointer<QWidget> widget_;
    bool owns_;
    mutable QHash<QAccessible::Id, QAccessible::Id> parts_; // Qt's part's id -> the gate's
    mutable qsizetype partsKept_ = 0;
};

// The widgets whose reader is being made behind a gate: asked again meanwhile, the
// factory leaves them to Qt's.
QSet<const QObject*>& BeingGated()
{
    static QSet<const QObject*> objects;
    return objects;
}

} // namespace

QAccessibleInterface* QtReaderGateFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || !GatedClass(className) || BeingGated().contains(object))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && ReadByTickListReader(*view))
        return nullptr; // the program's own reader, which asks the gate itself
    BeingGated().insert(object);
    QAccessibleInterface* behind = QAccessible::queryAccessibleInterface(object);
    BeingGated().remove(object);
    if (!behind || dynamic_cast<GatedReader*>(behind))
        return nullptr;
    return new GatedReader(behind, widget, true);
}

QAccessibleInterface* ReaderBehindGate(QAccessibleInterface* face)
{
    auto* gated = dynamic_cast<GatedReader*>(face);
    return gated ? gated->Behind() : face;
}

void UseQtReaderGate()
{
    static const bool installed = (QAccessible::installFactory(QtReaderGateFactory), true);
    Q_UNUSED(installed);
}

} // namespace kvl
