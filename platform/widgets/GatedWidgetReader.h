#pragma once
// The base of the program's own readers of a widget: the actions Qt's widget reader
// offers beside the reader's own (the focus, which may leave a box whose form then
// checks it) ask the work gate first, as the reader's own actions do.

#include "platform/widgets/WorkGate.h"

#include <QAccessibleWidget>

namespace kvl {

class GatedWidgetReader : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    void doAction(const QString& action) override
    {
        if (!WorkGate::RefusesAccessibleAction(widget()))
            QAccessibleWidget::doAction(action);
    }
};

} // namespace kvl
