#pragma once
// The questions a screen reader asks of a text: the piece before, at or after an offset,
// by each kind of boundary. A test asks every one at every offset under a watchdog, as a
// question that loops for ever would otherwise hold the run until the harness kills it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace kvl::test {

// Ends the test program when the questions it guards have not been answered in time.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return finished_; })) {
                  std::fprintf(stderr, "no answer: %s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

struct TextQuestion {
    const char* name;
    QString (QAccessibleTextInterface::*ask)(int, QAccessible::TextBoundaryType, int*, int*) const;
};
inline const TextQuestion kTextQuestions[] = {{"before", &QAccessibleTextInterface::textBeforeOffset},
                                              {"at", &QAccessibleTextInterface::textAtOffset},
                                              {"after", &QAccessibleTextInterface::textAfterOffset}};

// Every question at every offset of `read` (the text as a reader is given it), by every
// boundary, is answered with a piece inside the text that is the text between its ends;
// the line at any offset is the whole text, the character at an offset the one there;
// one attribute run covers the whole text.
inline void ExpectEveryTextQuestionAnsweredInside(const QAccessibleTextInterface& text, const QString& read)
{
    const QAccessible::TextBoundaryType boundaries[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    const int size = static_cast<int>(read.size());
    for (int offset = 0; offset <= size; ++offset) {
        for (QAccessible::TextBoundaryType boundary : boundaries) {
            for (const TextQuestion& question : kTextQuestions) {
                SCOPED_TRACE(testing::Message() << question.name << ' ' << offset << " by boundary " << int(boundary));
                int start = -2, end = -2;
                const QString piece = (text.*question.ask)(offset, boundary, &start, &end);
                ASSERT_TRUE(0 <= start && start <= end && end <= size) << start << "-" << end;
                EXPECT_EQ(piece, read.mid(start, end - start));
            }
        }
        int start = -2, end = -2;
        EXPECT_EQ(text.textAtOffset(offset, QAccessible::LineBoundary, &start, &end), read) << offset;
        if (offset < size) {
            EXPECT_EQ(text.textAtOffset(offset, QAccessible::CharBoundary, &start, &end), read.mid(offset, 1));
            EXPECT_EQ(start, offset);
        }
        text.attributes(offset, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, size)) << "attributes at " << offset;
    }
}

} // namespace kvl::test
