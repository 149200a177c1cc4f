// The progress window of work that runs elsewhere.
#include "platform/widgets/ProgressWindow.h"
#include "tests/support/KvlTest.h"

#include <QCoreApplication>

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

} // namespace
} // namespace kvl::test
