// The progress window of work that runs elsewhere.
#include "platform/widgets/ProgressWindow.h"

#include "platform/db/Db.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReaderListening.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include <sqlite3.h>

namespace kvl::test {
namespace {

class ProgressWindowTest : public KvlTest {};

// Work running elsewhere, not the window's, that ends after the wait has turned `turns`
// times, having come made of the way.
RunningWork EndsAfterTurns(int turns, ProgressMade made = {})
{
    auto left = std::make_shared<int>(turns);
    return {[left] { return (*left)-- <= 0; }, [made] { return made; }};
}

RunningWork NeverEnds(ProgressMade made = {})
{
    return {[] { return false; }, [made] { return made; }};
}

// What a reader asks of a progress window, one question at a time: the window's name,
// its label's and its button's (Orca asks some hundred questions to read a window).
QString Question(const QProgressDialog& dialog, int n)
{
    const QWidget* parts[] = {&dialog, dialog.findChild<QLabel*>(), dialog.findChild<QPushButton*>()};
    const QWidget* part = parts[n % 3];
    QAccessibleInterface* face = part ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(part)) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// A screen reader on its own thread, as Qt's bridge hands over a reader's questions: from
// the window's showing (or at once), it asks its questions one after the other, each
// waiting for its answer from the program's thread.
class ThreadedReader {
public:
    static constexpr int Questions = 150;
    enum Start { FromShowing, AtOnce };

    explicit ThreadedReader(QProgressDialog& dialog, Start start = FromShowing)
        : dialog_(dialog), shown_(start == AtOnce)
    {
        thread_ = std::thread([this] {
            while (!shown_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QElapsedTimer clock;
            clock.start();
            for (int n = 0; n < Questions; ++n)
                QMetaObject::invokeMethod(&dialog_, [this, n] { heard_ << Question(dialog_, n); },
                                          Qt::BlockingQueuedConnection);
            readInMs_ = clock.elapsed();
            done_ = true;
        });
    }
    ~ThreadedReader()
    {
        shown_ = true;
        while (!done_)   // its last questions answered, however long the work took
            QCoreApplication::processEvents();
        thread_.join();
    }
    // Called on the program's thread as the work goes on.
    void Look()
    {
        if (dialog_.isVisible())
            shown_ = true;
    }
    bool Done() const { return done_; }
    qint64 ReadInMs() const { return readInMs_; }
    const QStringList& Heard() const { return heard_; }

private:
    QProgressDialog& dialog_;
    std::atomic<bool> shown_;
    std::atomic<bool> done_{false};
    std::atomic<qint64> readInMs_{-1};
    QStringList heard_;
    std::thread thread_;
};

// Work on the program's own thread, a step of a fraction of a millisecond at a time.
void Busy(std::chrono::microseconds span)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < span.count() * 1000) {
    }
}

// What a reader hears while a report is drawn on the program's thread: its window is
// read in full within two seconds of its showing (the work lets events in between its
// steps often enough), and the window's showing and its progress are told.
TEST_F(ProgressWindowTest, AReaderReadsTheWindowWhileTheWorkRuns)
{
    QWidget parent;
    ASSERT_TRUE(ShowActive(parent));
    ReaderListening listening;
    ProgressWindow progress(&parent, QStringLiteral("Dive Listing"), QStringLiteral("Preparing the report..."));
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    {
        ThreadedReader reader(*dialog);
        QElapsedTimer working;
        working.start();
        for (qint64 done = 0; !reader.Done() && working.elapsed() < 20000; ++done) {
            Busy(std::chrono::microseconds(200));
            ASSERT_TRUE(progress.Report(done, 100000));
            reader.Look();
        }
        ASSERT_TRUE(reader.Done());
        EXPECT_LT(reader.ReadInMs(), 2000) << "a reader's " << ThreadedReader::Questions << " questions";
        EXPECT_EQ(reader.Heard().mid(0, 3),
                  (QStringList{"Dive Listing", "Preparing the report...", "Cancel"}));
    }
    const auto told = [&listening, dialog](QAccessible::Event type) {
        return std::count_if(listening.Told().begin(), listening.Told().end(), [&](const ToldEvent& event) {
            return event.type == type && event.object && (event.object == dialog || dialog->isAncestorOf(
                                                                                        qobject_cast<QWidget*>(event.object)));
        });
    };
    EXPECT_GE(told(QAccessible::ObjectShow), 1);
    EXPECT_GE(told(QAccessible::ValueChanged), 1);
}

// The keypad's Enter is a screen reader's where-am-I key: in a progress window it leaves
// the work running. Escape, Space on Cancel and a click cancel it.
TEST_F(ProgressWindowTest, OnlyTheDiversKeysCancel)
{
    struct Case {
        const char* what;
        std::function<void(QPushButton&)> press;
        bool cancels;
    };
    const Case cases[] = {
        {"keypad Enter", [](QPushButton&) { PressKey(Qt::Key_Enter, Qt::KeypadModifier); }, false},
        {"Escape", [](QPushButton&) { PressKey(Qt::Key_Escape); }, true},
        {"Space on Cancel", [](QPushButton&) { PressKey(Qt::Key_Space); }, true},
        {"a click", [](QPushButton& cancel) { cancel.click(); }, true},
    };
    for (const Case& c : cases) {
        QWidget parent;
        ASSERT_TRUE(ShowActive(parent));
        ProgressWindow progress(&parent, QStringLiteral("Dive Listing"), QStringLiteral("Preparing the report..."));
        auto* dialog = parent.findChild<QProgressDialog*>();
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(progress.Report(0, 10));
        dialog->show();
        ASSERT_TRUE(EventsUntil([&] { return Focused() == cancel; })) << c.what;
        c.press(*cancel);
        EXPECT_EQ(progress.Report(1, 10), !c.cancels) << c.what;
        EXPECT_EQ(progress.Cancelled(), c.cancels) << c.what;
    }
}

// Work on a thread of its own: a step that takes a second (a big file's flush to the
// disk) leaves the reader answered meanwhile; the work's progress is shown and Cancel
// stops it; what it throws comes back.
TEST_F(ProgressWindowTest, WorkElsewhereLeavesTheWindowAnswering)
{
    QWidget parent;
    ASSERT_TRUE(ShowActive(parent));
    ProgressWindow progress(&parent, QStringLiteral("Backup"), QStringLiteral("Backing up the data file..."));
    auto* dialog = parent.findChild<QProgressDialog*>();
    std::atomic<bool> stopped{false};
    {
        ThreadedReader reader(*dialog, ThreadedReader::AtOnce);
        EXPECT_TRUE(progress.RunElsewhere([&](const WorkProgress& step) {
            step(1, 4);
            for (int i = 0; i < 150 && !reader.Done(); ++i)
                QThread::msleep(10);   // one long step, no report
            step(3, 4);
            QThread::msleep(200);
        }));
        EXPECT_TRUE(reader.Done());
        EXPECT_GT(dialog->value(), dialog->maximum() / 2);
    }
    QTimer::singleShot(100, dialog, [dialog] { dialog->cancel(); });
    EXPECT_TRUE(progress.RunElsewhere([&](const WorkProgress& step) {
        for (int i = 0; i < 500 && step(i, 500); ++i)
            QThread::msleep(10);
        stopped = !step(500, 500);
    }));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(progress.RunElsewhere([](const WorkProgress&) { ADD_FAILURE() << "ran after Cancel"; }));
    ProgressWindow failing(&parent, QStringLiteral("Backup"), QStringLiteral("Backing up the data file..."));
    EXPECT_THROW(failing.RunElsewhere([](const WorkProgress&) { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
}

// Work that sees the diver's Cancel and then fails for a cause of its own (the disk filled
// as it wound down) is reported as that failure, not as a Cancel.
TEST_F(ProgressWindowTest, AFailureAfterTheCancelIsTheWorksOwn)
{
    QWidget parent;
    ASSERT_TRUE(ShowActive(parent));
    ProgressWindow progress(&parent, QStringLiteral("Delete all dives"), QStringLiteral("Deleting all dives..."));
    auto* dialog = parent.findChild<QProgressDialog*>();
    bool sawTheCancel = false;
    QTimer::singleShot(50, dialog, [dialog] { dialog->cancel(); });
    try {
        progress.RunElsewhere([&sawTheCancel](const WorkProgress& step) {
            while (step(1, 2))
                QThread::msleep(5);
            sawTheCancel = true;
            throw db::DbError(SQLITE_FULL, "database or disk is full");
        });
        ADD_FAILURE() << "the failure did not come out of the runner";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.Number(), SQLITE_FULL);
    }
    EXPECT_TRUE(sawTheCancel);
    EXPECT_TRUE(progress.Cancelled());
}

// A screen reader keeps the parts of a window it was told of and may ask about them after
// the window has gone: every part it heard of while work ran behind the window, however
// the work ended, is forgotten or refused once the window is gone (Qt's bridge answers no
// question about a part that is not valid), or answers for a widget that still lives.
TEST_F(ProgressWindowTest, AReaderAskingAfterTheWorkFindsNoPartOfAGoneWindow)
{
    enum class Ending { ByItself, Cancelled, Failed, WaitedFor };
    const struct {
        const char* what;
        Ending ending;
    } cases[] = {
        {"work that ends by itself", Ending::ByItself},
        {"work the diver cancels", Ending::Cancelled},
        {"work that fails", Ending::Failed},
        {"work elsewhere that is not the window's", Ending::WaitedFor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        ASSERT_TRUE(ShowActive(parent));
        ReaderListening reader;
        {
            ProgressWindow progress(&parent, QStringLiteral("Delete all dives"), QStringLiteral("Deleting all dives..."));
            auto* dialog = parent.findChild<QProgressDialog*>();
            // Once the window has shown (half a second) and been read a while, the work
            // ends, or the diver presses Cancel.
            std::atomic<bool> release{false};
            QTimer::singleShot(800, dialog, [&release, dialog, &c] {
                if (c.ending == Ending::Cancelled)
                    dialog->cancel();
                release = true;
            });
            const auto work = [&](const WorkProgress& step) {
                for (qint64 done = 0; !release && step(done % 100, 100); ++done)
                    QThread::msleep(5);
                while (c.ending == Ending::Cancelled && step(50, 100))
                    QThread::msleep(5);
                if (c.ending == Ending::Failed)
                    throw std::runtime_error("disk full");
            };
            if (c.ending == Ending::WaitedFor)
                EXPECT_TRUE(progress.WaitFor({[&release] { return release.load(); }, [] { return ProgressMade{1, 2}; }}));
            else if (c.ending == Ending::Failed)
                EXPECT_THROW(progress.RunElsewhere(work), std::runtime_error);
            else
                EXPECT_TRUE(progress.RunElsewhere(work));
            EXPECT_TRUE(dialog->isVisible() || progress.Cancelled());
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(reader.Told().empty()) << "the reader heard nothing of the window";
        for (const ToldEvent& told : reader.Told()) {
            QAccessibleInterface* part = told.id ? QAccessible::accessibleInterface(told.id) : nullptr;
            if (!part || !part->isValid())
                continue;   // forgotten, or refused to a reader that asks (a notice of a gone window)
            ASSERT_EQ(part->object(), told.object.data()) << "a part of a gone widget answers: " << qPrintable(told.name);
            part->text(QAccessible::Name);
            part->role();
            part->state();
            if (QAccessibleInterface* above = part->parent())
                above->childCount();
        }
    }
}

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
        EXPECT_TRUE(progress.WaitFor(EndsAfterTurns(1)));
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
    EXPECT_TRUE(progress.WaitFor(EndsAfterTurns(1, {1, 4})));
    EXPECT_EQ(dialog->value() * 4, dialog->maximum());
    EXPECT_TRUE(progress.WaitFor(EndsAfterTurns(1)));
    EXPECT_EQ(dialog->maximum(), 0);
}

// A wait for work that cannot tell how far it is still shows its window after half a second.
TEST_F(ProgressWindowTest, AWaitForWorkThatCannotTellShowsItsWindow)
{
    QWidget parent;
    ASSERT_TRUE(ShowActive(parent));
    ProgressWindow progress(&parent, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."));
    const auto* dialog = parent.findChild<QProgressDialog*>();
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(progress.WaitFor({[&] { return dialog->isVisible() || waited.elapsed() > 3000; }, [] { return ProgressMade{}; }}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->maximum(), 0) << "the bar moves to and fro";
}

// Cancel taken back: the window shows again and the work goes on, uncancelled.
TEST_F(ProgressWindowTest, ResumeTakesBackTheCancel)
{
    QWidget parent;
    ProgressWindow progress(&parent, QStringLiteral("Checking Data File"), QStringLiteral("Checking the data file..."));
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    parent.show();
    EXPECT_TRUE(progress.WaitFor(EndsAfterTurns(1, {1, 2})));
    QTimer::singleShot(0, dialog, [dialog] { dialog->cancel(); });
    EXPECT_FALSE(progress.WaitFor(NeverEnds({1, 2}))) << "the wait ends at the diver's Cancel";
    progress.Resume();
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(progress.WaitFor(EndsAfterTurns(1, {1, 2})));
}

// A reader is told of a progress window as it shows, however short the work, and of the
// work's end as the window goes with it; a window the diver cancelled tells nothing more,
// and one whose work ended before it showed tells nothing at all.
TEST_F(ProgressWindowTest, AReaderHearsTheWindowShowAndTheWorkEnd)
{
    enum class Ending { ByItself, Cancelled, BeforeShowing };
    const struct {
        const char* what;
        CancelButton cancel;
        Ending ending;
        QStringList heard;
    } cases[] = {
        {"a short wait", CancelButton::Shown, Ending::ByItself,
         {"Backup: Backing up the data file... Escape cancels.", "Backup done."}},
        {"a wait without Cancel", CancelButton::None, Ending::ByItself,
         {"Backup: Backing up the data file...", "Backup done."}},
        {"a wait the diver cancels", CancelButton::Shown, Ending::Cancelled,
         {"Backup: Backing up the data file... Escape cancels."}},
        {"work done before the window shows", CancelButton::Shown, Ending::BeforeShowing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        ASSERT_TRUE(ShowActive(parent));
        ReaderListening reader;
        {
            ProgressWindow progress(&parent, QStringLiteral("Backup"), QStringLiteral("Backing up the data file..."),
                                    c.cancel);
            auto* dialog = parent.findChild<QProgressDialog*>();
            ASSERT_NE(dialog, nullptr);
            constexpr qint64 kSteps = 1000000;
            qint64 step = 0;
            ASSERT_TRUE(progress.Report(step, kSteps));
            if (c.ending != Ending::BeforeShowing) {
                ASSERT_TRUE(EventsUntil([&] { return progress.Report(++step, kSteps) && dialog->isVisible(); }));
                if (c.ending == Ending::Cancelled)
                    dialog->findChild<QPushButton*>()->click();
                progress.Report(++step, kSteps);
                EXPECT_EQ(dialog->isVisible(), c.ending == Ending::ByItself);   // no Cancel brings it back
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(reader.Notices(), c.heard);
    }
}

} // namespace
} // namespace kvl::test
