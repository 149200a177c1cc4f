#pragma once
// The progress of long work in a window-modal dialog with "Cancel" (or without, for work
// that must end by itself), shown once the work has lasted half a second; the windows
// keep repainting while the work runs, and a screen reader's questions are answered
// within a few milliseconds. While the window lives the program is busy
// (platform/runtime/WorkBusy.h): no command outside it starts, by any road.
//
// Work that touches no widget and no connection of the window's thread runs on a thread
// of its own (RunElsewhere), and work running elsewhere that is not the window's (the
// log's check) is waited for (WaitFor): both in the one wait below. Work that must stay
// on the window's thread (drawing through the printer layer, reading a dialog's grid,
// reading or writing through the window's own connection to the log) steps through
// Report, which lets events in between its steps.

#include "platform/runtime/Progress.h"
#include "platform/runtime/WorkBusy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>

#include <functional>

namespace kvl {

enum class CancelButton { Shown, None };

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& label,
                   CancelButton cancel = CancelButton::Shown);
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows done of total and lets pending events run (at the first call, then every few
    // milliseconds); false once the diver has pressed Cancel. Until the window shows, the
    // diver's clicks and keys wait: the command that runs is not entered again.
    bool Report(qint64 done, qint64 total);
    // Waits, each event handled as it comes, until running has finished (true) or the
    // diver pressed Cancel (false; it runs on); the bar follows its progress, or moves to
    // and fro while it cannot tell how far it is.
    bool WaitFor(const RunningWork& running);
    // Takes back the diver's Cancel: the window shows again and the work goes on.
    void Resume();
    // Report, for work that takes a WorkProgress.
    WorkProgress Step();
    // Runs work that touches no widget on a thread of its own, the window showing how far
    // it has come, each event handled as it comes meanwhile (a step of the work, such as a
    // file's flush to the disk, may take seconds). The work's WorkProgress stops it once
    // the diver has pressed Cancel; false when it was stopped before it began. What the
    // work throws is thrown here, Cancel or not: an error the work met is its own.
    bool RunElsewhere(const std::function<void(const WorkProgress&)>& work);
    bool Cancelled() const;
    // What a command held meanwhile says; by default that the window's work is not done.
    void SetHeldWord(const QString& word) { busy_.SetWord(word); }

private:
    QEventLoop::ProcessEventsFlags EventsLetIn() const;
    void Show(qint64 done, qint64 total);
    void ShowRunning(ProgressMade made);
    // The one wait: turns of the event loop until running has finished, or until the
    // diver's Cancel and then givesUp() says so.
    bool Await(const RunningWork& running, const std::function<bool()>& givesUp);

    QProgressDialog dialog_;
    BusyScope busy_;
    QElapsedTimer sinceEvents_;       // since the last turn of the event loop
    QElapsedTimer sinceEventsCame_;   // since the last turn that handled events
    QEventLoop waiting_;              // the wait's turns; work ending elsewhere ends a turn at once
    bool waited_ = false;
};

} // namespace kvl
