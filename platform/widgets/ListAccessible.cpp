#include "platform/widgets/ListAccessible.h"

#include "platform/widgets/AccessibleText.h"
#include "platform/widgets/AccessiblePart.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/WorkGate.h"

#include <QAccessible>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <utility>
#include <vector>

namespace kvl {

namespace {

// The caption whose buddy the list is, or nullptr.
const QLabel* CaptionOf(const QComboBox& list)
{
    if (!list.parentWidget())
        return nullptr;
    for (const QLabel* label : list.parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == &list)
            return label;
    return nullptr;
}

// One entry of a closed list, as a reader finds the entries of a native list: the
// current one is selected, and focused while the list has the keys.
class ListEntry : public AccessiblePart {
public:
    ListEntry(QComboBox* list, int index) : list_(list), index_(index) {}

    bool isValid() const override { return list_ && index_ < list_->count(); }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? list_->itemText(index_) : QString();
    }
    QRect rect() const override
    {
        return list_ ? QRect(list_->mapToGlobal(QPoint(0, 0)), list_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const bool current = isValid() && list_->currentIndex() == index_;
        state.invisible = !current;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && list_->hasFocus();
        return state;
    }

private:
    QPointer<QComboBox> list_;
    int index_;
};

// Tells a reader the drop-down's current entry once the drop-down has taken the keys,
// as a native drop-down says its entry as it opens: Qt tells an entry only when it
// becomes current, which it did before the drop-down was shown, and tells the
// drop-down itself last.
class DropDownTeller : public QObject {
public:
    // Watches the drop-down once, however often its list's interface is made.
    static void Watch(QAbstractItemView& view)
    {
        static const char* const kWatched = "kvlDropDownTold";
        if (view.property(kWatched).toBool())
            return;
        view.setProperty(kWatched, true);
        view.installEventFilter(new DropDownTeller(&view));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, [this] { TellCurrent(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    explicit DropDownTeller(QAbstractItemView* view) : QObject(view) {}

    void TellCurrent() const
    {
        auto* view = static_cast<QAbstractItemView*>(parent());
        const QModelIndex current = view->currentIndex();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
        QAccessibleInterface* entry = table && current.isValid() ? table->cellAt(current.row(), current.column()) : nullptr;
        if (!view->hasFocus() || !entry)
            return;
        QAccessibleEvent told(view, QAccessible::Focus);
        told.setChild(face->indexOfChild(entry));
        QAccessible::updateAccessibility(&told);
    }
};

// A list read by its caption, its entry offered as a text that cannot be edited.
class NamedListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox), told_(list->currentText())
    {
        DropDownTeller::Watch(*list->view());
        const auto tell = [list] { TellEntryChange(*list); };
        changes_[0] = QObject::connect(list, &QComboBox::currentTextChanged, list, tell);
        // A list with a text box shows what its box holds, changed by code with the
        // list's own signals blocked too.
        if (list->lineEdit())
            changes_[1] = QObject::connect(list->lineEdit(), &QLineEdit::textChanged, list, tell);
        const auto forget = [this] { ForgetEntries(); };
        QAbstractItemModel* model = list->model();
        QObject::connect(model, &QAbstractItemModel::modelReset, &guard_, forget);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &guard_, forget);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &guard_, forget);
    }
    ~NamedListAccessible() override
    {
        for (const QMetaObject::Connection& change : changes_)
            QObject::disconnect(change);
        ForgetEntries();
    }

    // The entry a reader was last told of is no longer the one shown: tell the new one.
    // A closed list that has the keys moves the reader's focus to its new entry, as a
    // native list does; a list with a text box is told by the box's own text change.
    void TellEntry()
    {
        const QString entry = Entry();
        if (entry == told_)
            return;
        const QString before = std::exchange(told_, entry);
        if (HasKeys() && !List()->isEditable()) {
            if (List()->currentIndex() < 0)
                return;
            QAccessibleEvent event(List(), QAccessible::Focus);
            event.setChild(QAccessibleWidget::childCount() + List()->currentIndex());
            QAccessible::updateAccessibility(&event);
            return;
        }
        if (HasKeys())
            return;
        QAccessibleTextUpdateEvent event(List(), 0, before, entry);
        QAccessible::updateAccessibility(&event);
    }

    // A closed list's entries follow the widgets inside it (a text box), and the drop-down
    // list comes last. The drop-down is a window of its own, so it is no child widget; yet
    // its entries name the list as their parent, and a reader takes an entry whose parent
    // does not count it among its children as gone, and says nothing as the list opens.
    int childCount() const override { return QAccessibleWidget::childCount() + Entries() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        if (index == widgets + Entries())
            return QAccessible::queryAccessibleInterface(List()->view());
        return EntryAt(index - widgets);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child->object() && child->object() == List()->view())
            return QAccessibleWidget::childCount() + Entries();
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (size_t at = 0; at < entries_.size(); ++at)
            if (entries_[at] == id)
                return QAccessibleWidget::childCount() + static_cast<int>(at);
        return QAccessibleWidget::indexOfChild(child);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return Entry();
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        if (!List()->accessibleName().isEmpty())
            return List()->accessibleName();
        // Without a caption, the frame around the list names it, never its entry.
        const QLabel* caption = CaptionOf(*List());
        return caption ? NameOfCaption(caption->text()) : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view() && List()->view()->isVisible();
        return state;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if ((action == showMenuAction() || action == pressAction()) && !WorkGate::RefusesAccessibleAction(List()))
            List()->showPopup();
    }

    // The entry as a text: read whole or in part, never selected or edited here.
    QString text(int startOffset, int endOffset) const override
    {
        return Entry().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Entry().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // Where each character of the entry stands on the screen, as the list draws it: a
    // reader reviewing the screen finds the entry there, not only the list's name.
    QRect characterRect(int offset) const override
    {
        const QString entry = Entry();
        if (offset < 0 || offset >= entry.size())
            return {};
        const QFontMetrics metrics = List()->fontMetrics();
        const QRect field = EntryField();
        const int left = field.left() + metrics.horizontalAdvance(entry.left(offset));
        const QRect character(left, field.center().y() - metrics.height() / 2,
                              metrics.horizontalAdvance(entry.mid(offset, 1)), metrics.height());
        return QRect(List()->mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        return WholeTextRun(Entry(), startOffset, endOffset);
    }
    // Answered here for every offset: Qt's own answers can loop for ever.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return TextPiece(Entry(), offset, boundary, TextSide::Before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return TextPiece(Entry(), offset, boundary, TextSide::At, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return TextPiece(Entry(), offset, boundary, TextSide::After, start, end);
    }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
    QString Entry() const { return List()->currentText(); }
    // The part of the list that shows the entry, in the list's own coordinates.
    QRect EntryField() const
    {
        QStyleOptionComboBox option;
        option.initFrom(List());
        option.editable = List()->isEditable();
        option.frame = List()->hasFrame();
        return List()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, List());
    }
    bool HasKeys() const { return List()->hasFocus() || (List()->lineEdit() && List()->lineEdit()->hasFocus()); }
    // A list with a text box shows its entry there; only a closed list offers them.
    int Entries() const { return List()->isEditable() ? 0 : List()->count(); }
    QAccessibleInterface* EntryAt(int index) const
    {
        if (index < 0 || index >= Entries())
            return nullptr;
        if (entries_.size() <= static_cast<size_t>(index))
            entries_.resize(static_cast<size_t>(index) + 1, 0);
        QAccessible::Id& id = entries_[static_cast<size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new ListEntry(List(), index));
        return QAccessible::accessibleInterface(id);
    }
    void ForgetEntries()
    {
        for (const QAccessible::Id id : entries_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        entries_.clear();
    }

    QString told_;
    QMetaObject::Connection changes_[2];
    QObject guard_;   // ends the model's connections with the interface
    mutable std::vector<QAccessible::Id> entries_;
};

QAccessibleInterface* ListFactory(const QString& className, QObject* object)
{
    auto* list = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || !list)
        return nullptr;
    return new NamedListAccessible(list);
}

} // namespace

void UseListNames()
{
    static const bool installed = (QAccessible::installFactory(ListFactory), true);
    Q_UNUSED(installed);
}

void TellEntryChange(QComboBox& list)
{
    // Told once the change is done: a list that is emptied and filled again on the way
    // (a pick that rebuilds its entries) is told its new entry, not the steps between.
    QMetaObject::invokeMethod(
        &list,
        [&list] {
            if (auto* face = dynamic_cast<NamedListAccessible*>(QAccessible::queryAccessibleInterface(&list)))
                face->TellEntry();
        },
        Qt::QueuedConnection);
}

} // namespace kvl
