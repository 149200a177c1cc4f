#include "tests/support/ReaderListening.h"

#include "platform/widgets/ReaderEvents.h"

// Qt's platform layer, as far as a test needs it to turn the telling on: the offscreen
// platform keeps the plain accessibility object of Qt's platform base, off until asked.
// Declared here because Qt installs no header for it.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace kvl::test {

namespace {
void SetTelling(bool on)
{
    QGuiApplicationPrivate::platform_integration->accessibility()->setActive(on);
}
} // namespace

ReaderListening::ReaderListening()
{
    SetTelling(true);
    ListenToReaderEvents([this](QAccessibleEvent& event) {
        ToldEvent told;
        told.type = event.type();
        told.object = event.object();
        if (QAccessibleInterface* face = event.accessibleInterface()) {
            told.role = face->role();
            told.name = face->text(QAccessible::Name);
            told.state = face->state();
            told.id = QAccessible::uniqueId(face);
        }
        if (event.type() == QAccessible::TextUpdated)
            told.inserted = static_cast<QAccessibleTextUpdateEvent&>(event).textInserted();
        told_.push_back(told);
    });
}

ReaderListening::~ReaderListening()
{
    ListenToReaderEvents({});
    SetTelling(false);
}

QStringList ReaderListening::Notices() const
{
    QStringList notices;
    for (const ToldEvent& told : told_)
        if (told.type == QAccessible::ObjectShow && told.role == QAccessible::Notification)
            notices << told.name;
    return notices;
}

} // namespace kvl::test
