#pragma once
// Long work that tells how far it has come and can be stopped on the way.

#include <QtGlobal>

#include <exception>
#include <functional>

namespace kvl {

// Called by long work as it goes with the part done of the total; false stops the work.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;

// How far work has come: done of total; 0 of 0 when it cannot tell.
struct ProgressMade {
    qint64 done = 0;
    qint64 total = 0;
};

// Work running elsewhere that the one waiting for it does not own (a check on a thread of
// its own): finished tells, without waiting, whether it has ended; progress how far it has
// come. Neither stops it.
struct RunningWork {
    std::function<bool()> finished;
    std::function<ProgressMade()> progress;
};

// Thrown by work that the one who asked for it stopped through its WorkProgress.
struct WorkStopped : std::exception {
    const char* what() const noexcept override { return "The work was cancelled."; }
};

// Reports done of total to progress, when there is one; throws WorkStopped when it says stop.
inline void ReportProgress(const WorkProgress& progress, qint64 done, qint64 total)
{
    if (progress && !progress(done, total))
        throw WorkStopped();
}

} // namespace kvl
