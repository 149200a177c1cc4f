// The progress window of work that runs elsewhere.
#include "platform/widgets/ProgressWindow.h"
#include "tests/support/KvlTest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kvl::test {
namespace {

class ProgressWindowTest : public KvlTest {};

// While the program waits for work on another thread, whatever comes is handled in the
// same wait: a screen reader asks one question at a time, and answered only every few
// hundredths of a second it falls seconds behind the window it reads.
TEST_F(ProgressWindowTest, EachWaitHandlesWhatCameBeforeIt)
{
    ProgressWindow progress(nullptr, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."),
                            CancelButton::None);
    int handled = 0;
    for (int wait = 1; wait <= 3; ++wait) {
        QMetaObject::invokeMethod(qApp, [&handled] { ++handled; }, Qt::QueuedConnection);
        EXPECT_TRUE(progress.Wait());
        EXPECT_EQ(handled, wait);
    }
}

// A window whose label is shorter than its title is still wide enough for the title.
TEST_F(ProgressWindowTest, IsWideEnoughForItsTitle)
{
    QWidget parent;
    const QString title = QStringLiteral("Checking Data File");
    ProgressWindow progress(&parent, title, QStringLiteral("Wait"), CancelButton::None);
    const auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->minimumWidth(), 2 * dialog->fontMetrics().horizontalAdvance(title));
}

// A window without Cancel stays until its work ends: Escape and the title bar's close
// neither hide it nor cancel the work.
TEST_F(ProgressWindowTest, WithoutCancelNeitherEscapeNorCloseHidesIt)
{
    QWidget parent;
    ProgressWindow progress(&parent, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."),
                            CancelButton::None);
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(progress.Cancelled());
}

// Waits on this thread, up to a long while, until answered is set; true when it was.
bool AnsweredWithin(const std::atomic_bool& answered)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return answered;
}

// Work run elsewhere runs while the window answers, to its very end: a work that ends only
// once the window has handled an event posted to it would wait in vain on a frozen window.
TEST_F(ProgressWindowTest, WorkRunElsewhereEndsWhileTheWindowAnswers)
{
    ProgressWindow progress(nullptr, QStringLiteral("Backup"), QStringLiteral("Backing up..."));
    std::atomic_bool answered{false};
    bool ended = false;
    progress.RunElsewhere([&](const WorkProgress& step) {
        EXPECT_TRUE(step(1, 2));
        QMetaObject::invokeMethod(qApp, [&answered] { answered = true; }, Qt::QueuedConnection);
        ended = AnsweredWithin(answered);
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(progress.Cancelled());
}

// Cancel makes the work's progress say stop; what the work throws reaches the caller.
TEST_F(ProgressWindowTest, CancelStopsWorkRunElsewhereAndItsFailureComesBack)
{
    ProgressWindow progress(nullptr, QStringLiteral("Backup"), QStringLiteral("Backing up..."));
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(window))
                dialog->cancel();
    });
    std::atomic_bool cancelSeen{false};
    EXPECT_THROW(progress.RunElsewhere([&](const WorkProgress& step) {
        for (int i = 0; i < 2000 && step(i, 2000); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelSeen = !step(0, 1);
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_TRUE(cancelSeen);
}

} // namespace
} // namespace kvl::test
