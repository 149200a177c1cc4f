#pragma once
// Lets events run until what a test waits for has come (a timer's event on a loaded
// machine comes when it comes), or for at most a few seconds; true when it came.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kvl::test {

inline bool WaitUntil(const std::function<bool()>& came, int mostMs = 5000)
{
    const QDeadlineTimer deadline(mostMs);
    while (!came() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return came();
}

} // namespace kvl::test
