#include "platform/widgets/ProgressWindow.h"

#include <QCoreApplication>

#include <algorithm>

namespace kvl {

namespace {

constexpr int ShowAfterMs = 500;
constexpr int EventsEveryMs = 40;
constexpr int Steps = 1000;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& label)
    : dialog_(label, QStringLiteral("&Cancel"), 0, Steps, parent)
{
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

bool ProgressWindow::Report(qint64 done, qint64 total)
{
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs)
        return !Cancelled();
    sinceEvents_.start();
    if (total > 0)
        dialog_.setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps - 1)));
    QCoreApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !Cancelled();
}

bool ProgressWindow::Wait()
{
    if (dialog_.maximum() != 0)
        dialog_.setRange(0, 0);
    return Report(0, 0);
}

} // namespace kvl
