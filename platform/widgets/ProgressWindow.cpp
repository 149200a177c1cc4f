#include "platform/widgets/ProgressWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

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
bool ProgressWindow::Wait(qint64 done, qint64 total)
{
    const int maximum = total > 0 ? Steps : 0;
    if (dialog_.maximum() != maximum || !waited_) {
        waited_ = true;
        dialog_.setRange(0, maximum);
        dialog_.setValue(0);   // the window shows half a second from now, as Report's does
    }
    if (total > 0 && done > 0)
        dialog_.setValue(int(std::clamp<qint64>(done * Steps / total, 1, Steps - 1)));
    QEventLoop loop;
    QTimer::singleShot(EventsEveryMs, &loop, &QEventLoop::quit);
    loop.exec(EventsLetIn());
    return !Cancelled();
}

void ProgressWindow::Resume()
{
    const int value = dialog_.value();
    dialog_.reset();   // clears the Cancel
    dialog_.setValue(std::max(value, 0));
    dialog_.show();
}

} // namespace kvl
