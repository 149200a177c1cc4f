/*
 * A label that raises Activated when a left click is released inside it or a key that
 * PressesLikeAClick accepts is pressed, and that screen readers see as a link. The first
 * constructed link installs the accessibility factory, which gives each LinkLabel a
 * LinkAccessible. That interface builds the link's name from the caption and Value, so SetValue
 * sends NameChanged to make readers ask for the name again.
 */
#include "platform/widgets/LinkLabel.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/WorkGate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace kvl {

namespace {

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && Link()->accessibleName().isEmpty()) {
            // With the value "98 FT", the name is the caption followed by a space and "98 FT". An
            // empty value leaves the caption alone.
            const QString caption = NameOfCaption(Link()->text());
            return Link()->Value().isEmpty() ? caption : caption + QLatin1Char(' ') + Link()->Value();
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && !WorkGate::RefusesAccessibleAction(Link()))
            emit Link()->Activated();
    }

private:
    LinkLabel* Link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* LinkFactory(const QString& className, QObject* object)
{
    auto* link = qobject_cast<LinkLabel*>(object);
    // Only objects reporting exactly this class name get this interface; any other object is left
    // to other factories.
    if (className != QLatin1String("kvl::LinkLabel") || !link)
        return nullptr;
    return new LinkAccessible(link);
}

} // namespace

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // The static makes the process-wide factory install once, however many links are built.
    static const bool installed = (QAccessible::installFactory(LinkFactory), true);
    Q_UNUSED(installed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::SetValue(const QString& value)
{
    // An unchanged value sends no NameChanged event.
    if (value == value_)
        return;
    value_ = value;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label, after a drag off it, does not activate the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Activated();
}

// A caption draws no focus of its own: the link shows it as a button does.
void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (PressesLikeAClick(*event)) {
        emit Activated();
        // A handled key returns here so that QLabel never sees it.
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace kvl
