#include "platform/widgets/ProgressWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace kvl {

namespace {

constexpr int ShowAfterMs = 500;
constexpr int EventsEveryMs = 40;
constexpr int Steps = 1000;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& label, CancelButton cancel)
    : dialog_(label, QStringLiteral("&Cancel"), 0, Steps, parent)
{
    if (cancel == CancelButton::None)
        dialog_.setCancelButton(nullptr);
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(ShowAfterMs);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
}

WorkProgress ProgressWindow::Step()
{
    return [this](qint64 done, qint64 total) { return Report(done, total); };
}

bool ProgressWindow::Cancelled() const
{
    return dialog_.wasCanceled();
}

// Until the window shows, the diver's clicks and keys wait.
QEventLoop::ProcessEventsFlags ProgressWindow::EventsLetIn() const
{
    return dialog_.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

bool ProgressWindow::Report(qint64 done, qint64 total)
{
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs)
        return !Cancelled();
    sinceEvents_.start();
    if (total > 0)
        dialog_.setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps - 1)));
    QCoreApplication::processEvents(EventsLetIn());
    return !Cancelled();
}

// The work runs elsewhere: the wait handles each event as it comes (a screen reader asks
// a question at a time and waits for each answer), rather than spinning between turns.
bool ProgressWindow::Wait()
{
    if (dialog_.maximum() != 0) {
        dialog_.setRange(0, 0);
        dialog_.setValue(0);   // the window shows half a second from now, as Report's does
    }
    QEventLoop loop;
    QTimer::singleShot(EventsEveryMs, &loop, &QEventLoop::quit);
    loop.exec(EventsLetIn());
    return !Cancelled();
}

} // namespace kvl
