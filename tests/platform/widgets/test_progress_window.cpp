// The progress window of work that runs elsewhere.
#include "platform/widgets/ProgressWindow.h"
#include "tests/support/KvlTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>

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

// A wait that knows how far the work has come shows it; one that does not moves to and fro.
TEST_F(ProgressWindowTest, AWaitShowsHowFarTheWorkHasCome)
{
    QWidget parent;
    ProgressWindow progress(&parent, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."));
    const auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(progress.Wait(1, 4));
    EXPECT_EQ(dialog->value() * 4, dialog->maximum());
    EXPECT_TRUE(progress.Wait());
    EXPECT_EQ(dialog->maximum(), 0);
}

// Cancel taken back: the window shows again and the work goes on, uncancelled.
TEST_F(ProgressWindowTest, ResumeTakesBackTheCancel)
{
    QWidget parent;
    ProgressWindow progress(&parent, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."));
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    parent.show();
    EXPECT_TRUE(progress.Wait(1, 2));
    dialog->cancel();
    EXPECT_FALSE(progress.Wait(1, 2));
    progress.Resume();
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(progress.Wait(1, 2));
}

} // namespace
} // namespace kvl::test
