#pragma once
// A test's screen reader: while one lives, Qt tells accessibility events (it tells them
// only while a reader listens, and the offscreen platform has none) and every event the
// program tells a reader is kept here in order.

#include <QAccessible>
#include <QObject>
#include <QPointer>

#include <vector>

namespace kvl::test {

struct ToldEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
};

class ReaderListening {
public:
    ReaderListening();
    ~ReaderListening();
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;

    const std::vector<ToldEvent>& Told() const { return told_; }
    void Forget() { told_.clear(); }

private:
    std::vector<ToldEvent> told_;
};

} // namespace kvl::test
