#pragma once
// The progress of long work in a window-modal dialog with "Cancel" (or without, for work
// that must end by itself), shown once the work has lasted half a second; the windows
// keep repainting while the work runs.

#include "platform/runtime/Progress.h"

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

    // Shows done of total and lets pending events run (at the first call, then every few
    // hundredths of a second); false once the diver has pressed Cancel. Until the window
    // shows, the diver's clicks and keys wait: the command that runs is not entered again.
    bool Report(qint64 done, qint64 total);
    // For work that runs elsewhere and cannot tell how far it has come: lets events run
    // for a few hundredths of a second, the bar moving to and fro.
    bool Wait();
    // Report, for work that takes a WorkProgress.
    WorkProgress Step();
    // Runs work on a thread of its own while the windows keep answering, showing how far
    // it has come; Cancel makes its WorkProgress say stop. Returns once work has ended;
    // an exception work throws is thrown again here.
    void RunElsewhere(const std::function<void(const WorkProgress& progress)>& work);
    bool Cancelled() const;

private:
    QEventLoop::ProcessEventsFlags EventsLetIn() const;
    void Show(qint64 done, qint64 total);

    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
};

} // namespace kvl
