#pragma once
// The one gate of the program's commands while long work runs (platform/runtime/WorkBusy.h).
// Keys, clicks, the wheel, context menus, drops, shortcuts and a window's close reach a
// widget only through the application's event filter, which holds those aimed outside
// the window of the wait, and holds a button's delayed click (Qt's reader presses a
// button so) until the work ends, dropping it when the button can no longer be clicked
// by then; the program's own accessible interfaces (the side bar, links, lists, tick
// lists, line boxes, check boxes and option buttons) and the gate's readers in front of
// Qt's (platform/widgets/QtReaderGate.h) ask RefusesAccessibleAction before a screen
// reader's action, text edit, value or selection runs, and the main window's command
// entries ask Refuses. A command held is refused with the wait's word; the wait's own
// window stays live.

#include <QString>

#include <functional>

class QObject;

namespace kvl {

class WorkGate {
public:
    // Installs the event filter (once).
    static void Install();
    // How a refusal is told (the main window: its status bar, the screen reader and a
    // beep); without one, a beep.
    static void SetTeller(std::function<void(const QString& word)> tell);
    // True when long work runs and target (a widget, an action, a shortcut) lies outside
    // the window of the wait; the refusal is told then.
    static bool Refuses(const QObject* target);
    // As Refuses, telling nothing.
    static bool Holds(const QObject* target);
    // True when a screen reader's action on target must not run: target is disabled, or
    // a modal window blocks it, or Holds (and the refusal is told).
    static bool RefusesAccessibleAction(const QObject* target);
};

} // namespace kvl
