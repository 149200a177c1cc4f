/*
 * Keeps a popup's entries as one flat list, in which a sub-entry points to its top entry by
 * parentKey, and builds a QMenu from them on demand. Show lists the sub-entries of one key, and
 * each chosen entry that the work gate lets through reaches Click by a queued call, which emits
 * ItemClick with the entry's key. Lookups by key take the first match and give an empty caption or
 * 0 when there is none.
 */
#include "platform/widgets/PopupMenu.h"

#include "platform/widgets/WorkGate.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace kvl {

PopupMenu::PopupMenu(QWidget* owner) : QObject(owner), owner_(owner) {}

PopupMenu::~PopupMenu()
{
    delete shown_;
}

void PopupMenu::RemoveAll()
{
    entries_.clear();
}

void PopupMenu::Add(const QString& key, const QString& caption, int type, int value, const QString& parentKey)
{
    entries_.push_back({key, caption, type, value, parentKey});
}

void PopupMenu::RemoveSubEntries(const QString& key)
{
    // Only entries that have a parent are removed: top entries stay, even when the key is empty.
    std::erase_if(entries_, [&](const Entry& e) { return !e.parentKey.isEmpty() && e.parentKey == key; });
}

QStringList PopupMenu::TopKeys() const
{
    QStringList keys;
    for (const Entry& e : entries_)
        if (e.parentKey.isEmpty())
            keys << e.key;
    return keys;
}

QStringList PopupMenu::SubKeys(const QString& key) const
{
    QStringList keys;
    for (const Entry& e : entries_)
        if (!e.parentKey.isEmpty() && e.parentKey == key)
            keys << e.key;
    return keys;
}

const PopupMenu::Entry* PopupMenu::Find(const QString& key) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    // With duplicate keys the first added wins.
    return it == entries_.end() ? nullptr : &*it;
}

QString PopupMenu::Caption(const QString& key) const
{
    const Entry* e = Find(key);
    return e ? e->caption : QString();
}

int PopupMenu::Value(const QString& key) const
{
    const Entry* e = Find(key);
    return e ? e->value : 0;
}

void PopupMenu::Show(const QString& key, const QPoint& atOwnerPoint)
{
    // Any menu from an earlier Show goes before the new one is built.
    delete shown_;
    auto* menu = new QMenu(owner_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& sub : SubKeys(key)) {
        QAction* action = menu->addAction(Caption(sub));
        action->setData(sub);
        // Queued: the handler may show a dialog, which must not run inside the menu's own event.
        // Judged as triggered: a screen reader triggers an entry with no event the gate holds.
        connect(action, &QAction::triggered, this, [this, action, sub] {
            // Only a click the gate lets through is passed on.
            if (!WorkGate::Refuses(action))
                QMetaObject::invokeMethod(this, [this, sub] { Click(sub); }, Qt::QueuedConnection);
        });
    }
    shown_ = menu;
    // Without an owner the point is taken as screen coordinates.
    menu->popup(owner_ ? owner_->mapToGlobal(atOwnerPoint) : atOwnerPoint);
}

void PopupMenu::Click(const QString& key)
{
    emit ItemClick(key);
}

void AddAddDeleteEntries(PopupMenu& popup)
{
    popup.RemoveAll();
    popup.Add(PopupMenu::kPopupKey, QString(), PopupMenu::TopEntry);
    popup.RemoveSubEntries(PopupMenu::kPopupKey);
    // The values 1 and 2 tell Add from Delete through Value().
    popup.Add(QStringLiteral("Add"), QStringLiteral("Add"), PopupMenu::SubEntry, 1, PopupMenu::kPopupKey);
    popup.Add(QStringLiteral("Delete"), QStringLiteral("Delete"), PopupMenu::SubEntry, 2, PopupMenu::kPopupKey);
}

} // namespace kvl
