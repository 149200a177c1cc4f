#pragma once
// The notices the program reads out to a screen reader, as a test hears them.

#include "platform/widgets/ReaderEvents.h"

#include <QAccessible>
#include <QStringList>

namespace kvl::test {

// Gathers the text of every notice told while it lives.
class ReaderNotices {
public:
    ReaderNotices()
    {
        ListenToReaderEvents([this](QAccessibleEvent& event) {
            QAccessibleInterface* notice = event.accessibleInterface();
            if (event.type() == QAccessible::ObjectShow && notice && notice->role() == QAccessible::Notification)
                told_ << notice->text(QAccessible::Name);
        });
    }
    ~ReaderNotices() { ListenToReaderEvents({}); }
    ReaderNotices(const ReaderNotices&) = delete;
    ReaderNotices& operator=(const ReaderNotices&) = delete;

    const QStringList& Told() const { return told_; }

private:
    QStringList told_;
};

} // namespace kvl::test
