#pragma once
// The accessibility events the program raises itself, and the notices it reads out.
// Qt passes accessibility events on only while a reader listens to the program; a test
// listens to these events here instead.

#include <functional>

class QAccessibleEvent;
class QString;
class QWidget;

namespace kvl {

// Passes an event the program raises to the reader (and to a test listening).
void TellReader(QAccessibleEvent& event);

// A test listens to the events the program raises itself (an empty function stops it).
void ListenToReaderEvents(std::function<void(QAccessibleEvent&)> listener);

// Reads out a change the focus does not show (a transfer's status, the dive now shown):
// a reader speaks it as a notification of the window, once, without moving the focus.
void Announce(QWidget& window, const QString& text);

} // namespace kvl
