#include "platform/widgets/ActiveWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kvl {
namespace {

// Qt ignores the window system's activation of a window while a popup is open, such as a
// file dialog's completer list. When the dialog then closes with the popup, the window the
// keyboard went to is never made active: no box takes the focus and the keys go nowhere.
// Each time a window or popup hides, or the keyboard moves to another window, the two are
// brought back into step once the events in hand are handled.
class KeyboardWindowGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            CatchUpLater();
        return false;
    }

public:
    void CatchUpLater() { QTimer::singleShot(0, this, &KeyboardWindowGuard::CatchUp); }

private:
    static void CatchUp()
    {
        const QWindow* keyboard = QGuiApplication::focusWindow();
        if (!keyboard || QApplication::activeWindow() || QApplication::activePopupWidget())
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() != keyboard || !window->isVisible())
                continue;
            const QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == window)
                QApplication::setActiveWindow(window);
            return;
        }
    }
};

} // namespace

void KeepKeyboardWindowActive()
{
    static KeyboardWindowGuard* const guard = [] {
        auto* created = new KeyboardWindowGuard(qApp);
        qApp->installEventFilter(created);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, created, &KeyboardWindowGuard::CatchUpLater);
        return created;
    }();
    Q_UNUSED(guard);
}

} // namespace kvl
