// The keyboard's window is made active again when Qt passed over its activation because
// a popup was open at that moment (a file dialog's completer list, closing with its dialog).
#include "platform/widgets/ActiveWindow.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QWindow>

namespace kvl::test {
namespace {

class ActiveWindowTest : public KvlTest {};

TEST_F(ActiveWindowTest, TheWindowGivenTheKeyboardWhileADialogsPopupWasOpenBecomesActive)
{
    KeepKeyboardWindowActive();
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    box->setFocus();
    ASSERT_TRUE(EventsUntil([&] { return QApplication::focusWidget() == box; }));

    auto* dialog = new QDialog(&window);
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(EventsUntil([&] { return QApplication::activeWindow() == dialog; }));
    auto* completions = new QListView(dialog);
    completions->setWindowFlags(Qt::Popup);
    completions->show();
    ASSERT_TRUE(EventsUntil([&] { return QApplication::activePopupWidget() == completions; }));

    // The dialog goes; the window system hands the keyboard back while the popup is still open.
    dialog->hide();
    window.windowHandle()->requestActivate();
    ASSERT_TRUE(EventsUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    delete dialog;

    EXPECT_TRUE(EventsUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

} // namespace
} // namespace kvl::test
