#include "tests/support/ReaderListening.h"

#include "platform/widgets/ReaderEvents.h"

#include <climits>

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
            if (QAccessibleTableCellInterface* cell = face->tableCellInterface())
                told.row = cell->rowIndex();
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

namespace {
// A part only counted: it never reaches a reader.
class Probe : public QAccessibleInterface {
public:
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};
} // namespace

// Qt numbers the objects it keeps upwards from just past INT_MAX, each new one at the
// first free number from the last one given: every kept object lies below a new one's.
int ReaderListening::AccessibleObjectsKept()
{
    const QAccessible::Id first = QAccessible::Id(INT_MAX) + 1;
    const QAccessible::Id probe = QAccessible::registerAccessibleInterface(new Probe);
    QAccessible::deleteAccessibleInterface(probe);
    int kept = 0;
    for (QAccessible::Id id = first; id < probe; ++id) {
        const QAccessibleInterface* face = QAccessible::accessibleInterface(id);
        kept += face && face->role() != QAccessible::Notification;
    }
    return kept;
}

int ReaderListening::ObjectsLeftByRounds(const std::function<void()>& round, int again)
{
    round();
    const int settled = AccessibleObjectsKept();
    for (int more = 0; more < again; ++more)
        round();
    return AccessibleObjectsKept() - settled;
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
