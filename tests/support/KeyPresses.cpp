/*
 * Simulates the keyboard by sending key events straight to the focused widget and pumping the Qt
 * event loop. EventsUntil polls a condition for up to two seconds; ShowActive relies on it to wait
 * for activation. PressKey and TypeText go through Click, and ChooseInMenu drives the active popup
 * with Down and Return.
 */
#include "tests/support/KeyPresses.h"

#include "platform/widgets/ContextMenuKey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace kvl::test {

bool EventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    // Waits at most 2000 ms, spending at most 20 ms per pass on events.
    while (!done() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checked again so that a condition met in the last pass still counts.
    return done();
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return EventsUntil([&window] { return QApplication::activeWindow() == &window; });
}

QWidget* Focused()
{
    return QApplication::focusWidget();
}

namespace {

void Click(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // QPointer becomes null if the press deletes the widget, for example when it closes a dialog.
    QPointer<QWidget> target = Focused();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!target) {
        QApplication::processEvents();
        return;
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();   // as between a user's keys: layouts settle
}

} // namespace

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The text the key brings, as from a real keyboard: a box that took Tab would type it.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    Click(key, modifiers, text);
}

void TypeText(const QString& text)
{
    for (const QChar c : text) {
        // Relies on Qt key codes equalling the upper-case character code for letters and digits;
        // upper-case letters add Shift.
        const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : static_cast<Qt::Key>(c.toUpper().unicode());
        Click(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

void PressMenuKey()
{
    QWidget* target = Focused();
    if (!target)
        return;
    OpenContextMenuByKey(*target);
    QApplication::processEvents();
}

bool ChooseInMenu(int position)
{
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu)
        return false;
    QApplication::processEvents();   // an open menu marks its first entry
    const auto* entries = qobject_cast<QMenu*>(menu);
    // When a menu already marks an entry, one Down fewer is needed. For position 1, that is Return
    // alone, or otherwise one Down and then Return.
    const int downs = entries && entries->activeAction() ? position - 1 : position;
    // The last press of the loop is Return.
    for (int presses = 0; presses <= downs; ++presses) {
        QKeyEvent press(QEvent::KeyPress, presses < downs ? Qt::Key_Down : Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
    }
    QApplication::processEvents();   // the entry's command runs once the menu's event is over
    return true;
}

} // namespace kvl::test
