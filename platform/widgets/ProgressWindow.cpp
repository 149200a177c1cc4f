#include "platform/widgets/ProgressWindow.h"

#include "platform/widgets/ReaderEvents.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace kvl {

namespace {

constexpr int ShowAfterMs = 500;
// A screen reader asks one question at a time and waits for each answer, a few hundred
// of them to read a window: work that let events in only every few hundredths of a
// second would keep it seconds behind the window it reads. So events are let in every
// few milliseconds, and at every step of the work while they keep coming: the next
// question of a reader comes a moment after its answer.
constexpr int EventsEveryMs = 4;
constexpr int QuestionsFollowWithinMs = 20;
// How often the bar of work running elsewhere follows it.
constexpr int BarEveryMs = 40;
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

// The keypad's Enter is a screen reader's where-am-I key, and a reader that has fallen
// behind lets it through: it presses no button of the window. Escape, Space on Cancel
// and a click still cancel.
class ReaderKeysPassBy : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// A reader hears the window as it shows, however short the work: a window that comes
// and goes within a second or two is otherwise gone before a busy reader has read it.
// A window that stays until its work ends and goes with it tells the end over the window
// the diver comes back to; one the diver cancelled hides at once and tells nothing more.
class ToldToReader : public QObject {
public:
    ToldToReader(QProgressDialog& dialog, const QString& title, const QString& label, CancelButton cancel)
        : QObject(&dialog), cameFrom_(dialog.parentWidget()), title_(title),
          shown_(cancel == CancelButton::Shown ? QStringLiteral("%1: %2 Escape cancels.").arg(title, label)
                                               : QStringLiteral("%1: %2").arg(title, label))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !showing_) {
            showing_ = true;
            Announce(*static_cast<QWidget*>(watched), shown_);
        } else if (event->type() == QEvent::Hide && showing_) {
            showing_ = false;
            // A window that goes with its work hides as it is destroyed, when it is no
            // longer a progress window; one hidden while it lives was cancelled.
            if (!qobject_cast<QProgressDialog*>(watched))
                TellEnd(watched);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void TellEnd(const QObject* going) const
    {
        QWidget* back = cameFrom_ ? cameFrom_.data() : QApplication::activeWindow();
        if (back && back != going)
            Announce(*back, QStringLiteral("%1 done.").arg(title_));
    }

    QPointer<QWidget> cameFrom_;
    QString title_;
    QString shown_;
    bool showing_ = false;
};

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& label, CancelButton cancel)
    : dialog_(label, QStringLiteral("&Cancel"), 0, Steps, parent),
      busy_(QStringLiteral("Please wait: \"%1\" is not finished.").arg(title), &dialog_)
{
    if (cancel == CancelButton::None) {
        dialog_.setCancelButton(nullptr);
        dialog_.installEventFilter(new StaysOpen(&dialog_));
    }
    auto* readerKeys = new ReaderKeysPassBy(&dialog_);
    dialog_.installEventFilter(readerKeys);
    for (QWidget* part : dialog_.findChildren<QWidget*>())
        part->installEventFilter(readerKeys);
    dialog_.setWindowTitle(title);
    dialog_.installEventFilter(new ToldToReader(dialog_, title, label, cancel));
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

// A window the diver cancelled stays hidden while its work winds down: Qt's progress
// dialog, given a value after its Cancel, shows again.
void ProgressWindow::Show(qint64 done, qint64 total)
{
    if (total > 0 && !Cancelled())
        dialog_.setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps - 1)));
}

bool ProgressWindow::Report(qint64 done, qint64 total)
{
    const bool eventsComing = sinceEventsCame_.isValid() && sinceEventsCame_.elapsed() < QuestionsFollowWithinMs;
    if (!eventsComing && sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs)
        return !Cancelled();
    Show(done, total);
    if (QAbstractEventDispatcher::instance()->processEvents(EventsLetIn()))
        sinceEventsCame_.start();
    sinceEvents_.start();   // from the end of the turn: a long repaint leaves the work its share
    return !Cancelled();
}

bool ProgressWindow::WaitFor(const RunningWork& running)
{
    return Await(running, [] { return true; });
}

// A bar for work that cannot tell how far it is moves to and fro.
void ProgressWindow::ShowRunning(ProgressMade made)
{
    if (Cancelled())
        return;
    const int maximum = made.total > 0 ? Steps : 0;
    if (dialog_.maximum() != maximum)
        dialog_.setRange(0, maximum);
    if (!std::exchange(waited_, true))
        dialog_.setValue(0);   // the window shows half a second from now, as Report's does
    if (made.total > 0 && made.done > 0)
        dialog_.setValue(int(std::clamp<qint64>(made.done * Steps / made.total, 1, Steps - 1)));
}

// Each event is handled as it comes (a screen reader asks a question at a time and waits
// for each answer), rather than spinning between turns.
bool ProgressWindow::Await(const RunningWork& running, const std::function<bool()>& givesUp)
{
    while (!running.finished()) {
        if (Cancelled() && givesUp())
            return false;
        ShowRunning(running.progress());
        QTimer::singleShot(BarEveryMs, &waiting_, &QEventLoop::quit);
        waiting_.exec(EventsLetIn());
    }
    return true;
}

void ProgressWindow::Resume()
{
    const int value = dialog_.value();
    dialog_.reset();   // clears the Cancel
    dialog_.setValue(std::max(value, 0));
    dialog_.show();
}

bool ProgressWindow::RunElsewhere(const std::function<void(const WorkProgress&)>& work)
{
    // The timer starts that shows the window: a Cancel already pressed stops the work
    // before it begins.
    if (!Report(0, 1))
        return false;
    struct Shared {
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
        std::atomic<bool> stop{false};
        std::exception_ptr failure;
    } shared;
    const WorkProgress progress = [&shared](qint64 done, qint64 total) {
        shared.done = done;
        shared.total = total;
        return !shared.stop;
    };
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress, &shared] {
        try {
            work(progress);
        } catch (...) {
            shared.failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &waiting_, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    const RunningWork running{[&thread] { return thread->isFinished(); },
                              [&shared] { return ProgressMade{shared.done, shared.total}; }};
    Await(running, [&shared] {
        shared.stop = true;   // the work stops at its next step, and the wait goes on until it has
        return false;
    });
    thread->wait();
    if (shared.failure)
        std::rethrow_exception(shared.failure);
    if (!Cancelled())
        dialog_.setValue(Steps);   // the bar full: a reader hears the work's end
    return true;
}

} // namespace kvl
