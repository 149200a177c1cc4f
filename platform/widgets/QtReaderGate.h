#pragma once
// Qt's own readers of the widgets the program shows as Qt made them (tool buttons, menus
// and menu bars, memos and text views, tables and the date picker's days, spin boxes,
// tab bars, push buttons, group boxes, plain widgets) change a widget or run a command as
// a screen reader asks: a tool button's press clicks it at once, a menu entry's press
// triggers it, a memo takes inserted text, a table selects a row and a cell's "Toggle"
// selects the cell, a spin box takes a value, a push button's press opens its menu, and
// any of them takes the focus (the box it leaves is checked by its form). None of it
// comes as an event the work gate (platform/widgets/WorkGate.h) could hold; a push
// button's plain press does (its click comes from its timer) and is left to the gate.
// The gate's reader stands before each of Qt's: a reader hears every widget as Qt's own
// reader tells it (it is asked for all of it), and every change a reader asks for (an
// action, a text edit, a value, a selection of rows or columns, a text set) is first
// judged by WorkGate::RefusesAccessibleAction on the widget. A locked text box takes no
// reader's edit either.
//
// Scrolling (a scroll bar's or slider's value) runs no command and is left to Qt's reader.

#include <QString>

class QAccessibleInterface;
class QObject;

namespace kvl {

// From now on Qt's readers of those widgets are asked through the gate's (once is enough).
void UseQtReaderGate();
// The factory UseQtReaderGate installs.
QAccessibleInterface* QtReaderGateFactory(const QString& className, QObject* object);
// The reader the gate's stands before (itself for any other).
QAccessibleInterface* ReaderBehindGate(QAccessibleInterface* face);

} // namespace kvl
