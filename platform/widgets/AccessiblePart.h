#pragma once
// A part a screen reader finds in a widget that is no widget of its own (a cell of a
// view, an entry of a closed list, a notice of a window): it has no object of its own,
// no children, and no text a reader may set.

#include <QAccessibleInterface>

namespace kvl {

class AccessiblePart : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
};

} // namespace kvl
