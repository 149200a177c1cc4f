#include "platform/widgets/HeldKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace kvl {

namespace {

bool IsAlt(const QEvent& event)
{
    return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Alt;
}

// Qt asks the focus whether it overrides a shortcut as each key goes down, before the key
// press itself, and no reader holds that question: each such question for Alt is an Alt
// press on its way. The press itself reaches the popup open, else the focus, once the
// reader has let it go; a press let go late comes to a window from the program itself,
// and Qt asks the question again on its way, which is no new press.
class HeldAltWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (IsAlt(*event) && watched == QGuiApplication::focusObject() && !lateOnItsWay_)
                ++coming_;
            break;
        case QEvent::Show:
            if (qobject_cast<QMenu*>(watched))
                stale_ = coming_;   // pressed before the menu opened
            break;
        case QEvent::Hide:
            if (qobject_cast<QMenu*>(watched) && !QApplication::activePopupWidget())
                stale_ = 0;
            break;
        case QEvent::KeyPress:
            if (!IsAlt(*event))
                break;
            if (watched->isWindowType() && !event->spontaneous())
                lateOnItsWay_ = true;
            else if (IsReceiver(watched))
                return Arrived(watched);
            break;
        case QEvent::KeyRelease:
            if (IsAlt(*event) && IsReceiver(watched))
                coming_ = 0;   // its press came before it
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool IsReceiver(const QObject* watched)
    {
        const QWidget* popup = QApplication::activePopupWidget();
        return watched == (popup ? popup : QApplication::focusWidget());
    }
    // An Alt press reaches the program: true to let go of one pressed before the open menu.
    bool Arrived(const QObject* receiver)
    {
        lateOnItsWay_ = false;
        coming_ = std::max(0, coming_ - 1);
        if (stale_ == 0)
            return false;
        --stale_;
        return qobject_cast<const QMenu*>(receiver) != nullptr;
    }

    int coming_ = 0;   // Alt presses asked about and not yet arrived
    int stale_ = 0;    // of those, the ones pressed before the menu now open
    bool lateOnItsWay_ = false;
};

} // namespace

void LetGoOfHeldAltPresses()
{
    static const bool installed = (qApp->installEventFilter(new HeldAltWatch(qApp)), true);
    Q_UNUSED(installed);
}

} // namespace kvl
