#pragma once
// A test's screen reader: while one lives, Qt tells accessibility events (it tells them
// only while a reader listens, and the offscreen platform has none) and every event the
// program tells a reader is kept here in order.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

#include <vector>

namespace kvl::test {

struct ToldEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;
    // What a reader finds at the event as it is told: the widget's, or the part's it names.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QAccessible::State state;
    QString inserted;   // the new text of a text update
    int row = -1;       // the row of a cell of a view
    QAccessible::Id id = 0;   // the part's, to ask it again later
};

class ReaderListening {
public:
    ReaderListening();
    ~ReaderListening();
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;

    const std::vector<ToldEvent>& Told() const { return told_; }
    void Forget() { told_.clear(); }
    // The notices read out, in order.
    QStringList Notices() const;

    // The accessible objects a reader may still ask about: every one Qt keeps, but the
    // last notices read out, which are kept on purpose (a bounded few).
    static int AccessibleObjectsKept();
    // Runs `round` once to settle, then `again` times more: how many more objects are
    // kept then than after the first (0 when a round leaves nothing behind).
    static int ObjectsLeftByRounds(const std::function<void()>& round, int again);

private:
    std::vector<ToldEvent> told_;
};

} // namespace kvl::test
