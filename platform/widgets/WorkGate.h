#pragma once
// The one gate of the program's commands while long work runs (platform/runtime/WorkBusy.h):
// every road by which a command starts passes it. Keys, clicks, the wheel, context menus,
// drops, shortcuts and a window's close reach a widget only through the application's
// event filter; a screen reader's actions and text edits reach it only through the
// accessible interfaces the gate puts in front of Qt's own. A command outside the window
// of the wait is refused with the wait's word; the wait's own window stays live. A widget
// that is disabled, or blocked by a modal window, takes no accessible action either.

#include <QString>

#include <functional>

class QObject;

namespace kvl {

class WorkGate {
public:
    // Installs the event filter and the accessible layer (once; again puts the layer in
    // front of the accessible factories installed since).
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
