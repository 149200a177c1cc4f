#pragma once
// The diver's Cancel on the progress window of long work.

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace kvl::test {

// Presses Cancel on the progress window of the work about to run, at its first report
// (the window is there from the start, shown once the work has lasted a while).
inline void CancelTheComingProgress()
{
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && !progress->wasCanceled())
                return progress->cancel();
        ADD_FAILURE() << "no progress window to cancel";
    });
}

} // namespace kvl::test
