/*
 * Implements PickList as a non-editable QComboBox that passes its own signals on as the form-level
 * ones: currentIndexChanged becomes Click and activated becomes UserPicked, so a user's pick gives
 * Click and then UserPicked. Focus and key events are passed on after or before Qt handles them. A
 * sorted list keeps its order by inserting each entry at its case-blind place and by sorting whole
 * lists before they are added, both with the same comparison.
 */
#include "platform/widgets/PickList.h"

#include "platform/widgets/ListAccessible.h"

#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/ReaderEvents.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

namespace kvl {

namespace {
// The one order for AddItem and SetItems, so an entry added later lands where a sort would have
// put it.
bool CaseBlindLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
} // namespace

PickList::PickList(Order order, QWidget* parent) : QComboBox(parent), order_(order)
{
    UseListNames();
    TakeFocusByClickOnly(*this);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Click(); });
    connect(this, &QComboBox::activated, this, [this] { emit UserPicked(); });
}

void PickList::Clear() { clear(); }

int PickList::AddItem(const QString& text)
{
    int at = count();
    if (order_ == Sorted) {
        const QStringList entries = Entries();
        // upper_bound puts a new entry after any equal ones: adding "apex" to [Apex, Zodiac] gives
        // position 1. This relies on the entries already being in case-blind order, which AddItem
        // and SetItems keep.
        at = static_cast<int>(std::upper_bound(entries.begin(), entries.end(), text, CaseBlindLess) - entries.begin());
    }
    insertItem(at, text);
    return at;
}

void PickList::RemoveItem(int index) { removeItem(index); }

void PickList::SetItems(QStringList texts)
{
    if (order_ == Sorted)
        std::stable_sort(texts.begin(), texts.end(), CaseBlindLess);
    clear();
    addItems(texts);
    // Filling an empty list makes its first entry current; the selection is cleared again, so the
    // list starts with none chosen.
    setCurrentIndex(-1);
}

QStringList PickList::Entries() const
{
    QStringList entries;
    entries.reserve(count());
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    return entries;
}

// An index outside the entries clears the selection instead of being ignored: SetListIndex(5) on
// three entries gives -1.
void PickList::SetListIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

int PickList::FindText(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (QString::compare(itemText(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool PickList::SelectText(const QString& text)
{
    const int at = FindText(text);
    if (at < 0)
        return false;
    setCurrentIndex(at);
    return true;
}

void PickList::TellAdded(const QString& entry)
{
    Announce(*this, QStringLiteral("%1 added to %2").arg(entry, accessibleName()));
}

void PickList::TellDeleted(const QString& entry)
{
    // Tells what is left selected after the deletion, so the reader hears where the list now
    // stands.
    const QString now = currentIndex() < 0 ? QStringLiteral("none chosen") : currentText() + QStringLiteral(" chosen");
    Announce(*this, QStringLiteral("%1 deleted from %2, %3").arg(entry, accessibleName(), now));
}

void PickList::Pick(int index)
{
    // An index outside the entries does nothing and fires neither signal.
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    // setCurrentIndex fires Click only if the index moved; UserPicked is emitted here because a
    // change made in code raises no activated.
    emit UserPicked();
}

void PickList::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    emit GotFocus();
}

void PickList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // A pop-up list or another window taking the focus for a moment is no leaving.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit LostFocus();
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    // KeyDown goes out before Qt handles the key, so a handler sees it before the selection moves;
    // KeyUp goes out after.
    emit KeyDown(event->key());
    QComboBox::keyPressEvent(event);
}

void PickList::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    emit KeyUp(event->key());
}

void PickList::wheelEvent(QWheelEvent* event) { LeaveWheelAlone(event); }

} // namespace kvl
