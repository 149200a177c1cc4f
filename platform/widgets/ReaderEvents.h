#pragma once
// The events a screen reader is told, in the order a reader can follow. Qt tells the
// caret and selection a box sets as it takes the focus before it tells the focus, and
// a reader then takes the focus as old news: the box is heard without its name. Here a
// box's focus is told first and those moves are not told (a reader reads the caret and
// the selection with the box), nor the selection the box the focus leaves lets go of
// ("unselected" before every name). And a form that fills its lists and boxes as it opens
// would tell every entry and caret it sets, hundreds of them queued before the focus:
// while a form fills, only its focus and its own coming and going are told, not the
// coming of each widget in it. A text set again to what it was is not told. A menu
// opens with its first entry marked, so a reader says what it offers.

#include <functional>

class QAccessibleEvent;
class QString;
class QWidget;

namespace kvl {

// Puts the events in that order from now on (once is enough; the boxes and forms call it).
void UseReaderEventOrder();

// While one lives, and until the changes it queued are handled, the changes to `form`
// and the widgets in it are not told.
class QuietFilling {
public:
    explicit QuietFilling(QWidget& form);
    ~QuietFilling();
    QuietFilling(const QuietFilling&) = delete;
    QuietFilling& operator=(const QuietFilling&) = delete;

private:
    QWidget& form_;
};

// Reads out a change the focus does not show (a transfer's status, the dive now shown):
// a reader speaks it as a notification of the window, once, without moving the focus.
void Announce(QWidget& window, const QString& text);

// Announces a step of long work (a transfer's percentage) at most every few seconds for
// a window, as a progress bar's value is told; the step that ends the work always.
void AnnounceProgress(QWidget& window, const QString& text, bool end);

// Hears every event a reader is told, after the order is put right (an empty function
// stops it). Qt tells events only while a reader listens to the program.
void ListenToReaderEvents(std::function<void(QAccessibleEvent&)> listener);

} // namespace kvl
