#pragma once
// One widget made twice, in forms of their own: read once by Qt's own reader and once
// with a factory of the program's asked first, so that a test compares what a screen
// reader hears of each.

#include <QAccessible>
#include <QWidget>

#include <functional>

namespace kvl::test {

template <typename Widget> struct ReadersSideBySide {
    QWidget qtsForm; // each its own form: option buttons of one form exclude each other
    QWidget ownForm;
    Widget* qtsWidget = nullptr;
    Widget* ownWidget = nullptr;
    QAccessibleInterface* qts = nullptr;
    QAccessibleInterface* own = nullptr;

    ReadersSideBySide(QAccessible::InterfaceFactory factory, const std::function<Widget*(QWidget&)>& make)
    {
        QAccessible::removeFactory(factory);
        qtsWidget = make(qtsForm);
        qts = QAccessible::queryAccessibleInterface(qtsWidget);
        QAccessible::installFactory(factory);
        ownWidget = make(ownForm);
        own = QAccessible::queryAccessibleInterface(ownWidget);
    }
};

} // namespace kvl::test
