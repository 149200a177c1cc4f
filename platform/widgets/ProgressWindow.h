#pragma once
// The progress of long work in a window-modal dialog with "Cancel" (or without, for work
// that must end by itself), shown once the work has lasted half a second; the windows
// keep repainting while the work runs.

#include "platform/runtime/Progress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>

namespace kvl {

enum class CancelButton { Shown, None };

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& label,
                   CancelButton cancel = CancelButton::Shown);

    // Shows done of total and lets pending events run (at the first call, then every few
    // hundredths of a second); false once the diver has pressed Cancel. Until the window
    // shows, the diver's clicks and keys wait: the command that runs is not entered again.
    bool Report(qint64 done, qint64 total);
    // For work that runs elsewhere: lets events run for a few hundredths of a second, the
    // bar at done of total, or moving to and fro for work that cannot tell how far it is.
    bool Wait(qint64 done = 0, qint64 total = 0);
    // Takes back the diver's Cancel: the window shows again and the work goes on.
    void Resume();
    // Report, for work that takes a WorkProgress.
    WorkProgress Step();
    bool Cancelled() const;

private:
    QEventLoop::ProcessEventsFlags EventsLetIn() const;

    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
    bool waited_ = false;
};

} // namespace kvl
