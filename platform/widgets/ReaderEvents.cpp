#include "platform/widgets/ReaderEvents.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace kvl {

namespace {

std::function<void(QAccessibleEvent&)>& Listener()
{
    static std::function<void(QAccessibleEvent&)> listener;
    return listener;
}

// A notice of the window: no widget of its own, named by what it tells. A reader
// speaks a notification as it comes to show.
class Notice : public QAccessibleInterface {
public:
    Notice(QWidget& window, QString text) : window_(&window), text_(std::move(text)) {}

    bool isValid() const override { return window_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString text_;
};

} // namespace

void TellReader(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(event);
    QAccessible::updateAccessibility(&event);
}

void ListenToReaderEvents(std::function<void(QAccessibleEvent&)> listener) { Listener() = std::move(listener); }

void Announce(QWidget& window, const QString& text)
{
    // Each notice is a new object, so a reader never reads a cached name; the one
    // before goes once the next is told.
    static QAccessible::Id last = 0;
    const QAccessible::Id shown = QAccessible::registerAccessibleInterface(new Notice(*window.window(), text));
    QAccessibleEvent event(QAccessible::accessibleInterface(shown), QAccessible::ObjectShow);
    TellReader(event);
    if (last != 0 && QAccessible::accessibleInterface(last))
        QAccessible::deleteAccessibleInterface(last);
    last = shown;
}

} // namespace kvl
