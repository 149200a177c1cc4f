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
    ListenToReaderEvents([this](QAccessibleEvent& event) { told_.push_back({event.type(), event.object()}); });
}

ReaderListening::~ReaderListening()
{
    ListenToReaderEvents({});
    SetTelling(false);
}

} // namespace kvl::test
