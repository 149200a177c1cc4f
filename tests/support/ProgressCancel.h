#pragma once
// The diver's Cancel on the progress window of long work.

#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace kvl::test {

// Presses Cancel on the progress window of the work about to run, at its first report
// (the window is there from the start, shown once the work has lasted a while). The
// window of the wait for the log's check, which a first write may show before the work
// starts, is not that work's: the press waits for the work's own window.
inline void CancelTheComingProgress(QDeadlineTimer deadline = QDeadlineTimer(30000))
{
    QTimer::singleShot(0, qApp, [deadline] {
        bool checking = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(window);
            if (!progress || progress->wasCanceled())
                continue;
            if (progress->windowTitle() == QLatin1String("Checking Data File"))
                checking = true;
            else
                return progress->cancel();
        }
        if (checking && !deadline.hasExpired())
            return CancelTheComingProgress(deadline);
        ADD_FAILURE() << "no progress window to cancel";
    });
}

} // namespace kvl::test
