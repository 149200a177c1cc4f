#include "platform/widgets/ProgressWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace kvl {

namespace {

constexpr int ShowAfterMs = 500;
constexpr int EventsEveryMs = 40;
constexpr int Steps = 1000;
// Beside the title: the window manager's icon and buttons, and the frame.
constexpr int TitleBarRoomPx = 160;

// Keeps a window without Cancel open until its work ends: neither Escape nor the title
// bar's close hides it while the program still waits behind it.
class StaysOpen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& label, CancelButton cancel)
    : dialog_(label, QStringLiteral("&Cancel"), 0, Steps, parent)
{
    if (cancel == CancelButton::None) {
        dialog_.setCancelButton(nullptr);
        dialog_.installEventFilter(new StaysOpen(&dialog_));
    }
    dialog_.setWindowTitle(title);
    // A short label would make a window too narrow for its title, which the title bar cuts.
    dialog_.setMinimumWidth(dialog_.fontMetrics().horizontalAdvance(title) + TitleBarRoomPx);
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

void ProgressWindow::Show(qint64 done, qint64 total)
{
    if (total > 0)
        dialog_.setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps - 1)));
}

bool ProgressWindow::Report(qint64 done, qint64 total)
{
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs)
        return !Cancelled();
    sinceEvents_.start();
    Show(done, total);
    QCoreApplication::processEvents(EventsLetIn());
    return !Cancelled();
}

void ProgressWindow::RunElsewhere(const std::function<void(const WorkProgress& progress)>& work)
{
    std::atomic<qint64> done{0}, total{0};
    dialog_.setValue(0);   // the window shows half a second from now, as Report's does
    QCoreApplication::processEvents(EventsLetIn());   // as Report at its first call
    std::atomic_bool stop{Cancelled()}, ended{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work([&](qint64 workDone, qint64 workTotal) {
                total = workTotal;
                done = workDone;
                return !stop.load();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });
    while (!ended) {
        Show(done, total);
        QEventLoop loop;
        QTimer::singleShot(EventsEveryMs, &loop, &QEventLoop::quit);
        loop.exec(EventsLetIn());
        stop = Cancelled();
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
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
