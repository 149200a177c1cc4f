// Keys a screen reader held: Alt+F opens the File menu and leaves it open, though the Alt
// press of the shortcut reaches the program only after the menu opened (a reader answered
// late); an Alt pressed while the menu is open closes it, as without a reader.
#include "platform/widgets/ReaderEvents.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/KvlTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTextEdit>
#include <QWindow>

#include <functional>

namespace kvl::test {
namespace {

class HeldKeysTest : public KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        UseReaderEventOrder();
        window = std::make_unique<QMainWindow>();
        file = window->menuBar()->addMenu("&File");
        file->addAction("&Open");
        window->setCentralWidget(new QTextEdit);
        ASSERT_TRUE(ShowActive(*window));
        window->centralWidget()->setFocus();
    }
    void TearDown() override
    {
        window.reset();
        KvlTest::TearDown();
    }

    // Qt asks the focus about a shortcut as the key goes down, whether or not a reader holds i
    static void AskAboutAltShortcut()
    {
        QKeyEvent question(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(QGuiApplication::focusObject(), &question);
    }
    // The key press reaches the window, as a reader lets it go: posted to i
    void DeliverAltPress()
    {
        QApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        QApplication::processEvents();
    }
    // What the Alt+F shortcut does: the File menu opens.
    void OpenFileByShortcut()
    {
        window->menuBar()->setActiveAction(file->menuAction());
        ASSERT_TRUE(EventsUntil([this] { return file->isVisible(); }));
    }

    std::unique_ptr<QMainWindow> window;
    QMenu* file = nullptr;
};

TEST_F(HeldKeysTest, AnAltPressedBeforeTheMenuOpenedLeavesItOpenOnePressedInItClosesIt)
{
    ASSERT_TRUE(window->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, window->menuBar()))
        << "a menu of this style does not close on Alt";
    const struct {
        const char* keys;
        std::function<void()> press;
        bool menuOpen;
    } cases[] = {
        {"Alt+F with the Alt press held by a reader",
         [this] {
             AskAboutAltShortcut();
             OpenFileByShortcut();
             DeliverAltPress();
         },
         true},
        {"Alt+F held, Escape, and Alt+F held again",
         [this] {
             AskAboutAltShortcut();
             OpenFileByShortcut();
             DeliverAltPress();
             file->hide();
             QApplication::processEvents();
             window->centralWidget()->setFocus();
             AskAboutAltShortcut();
             OpenFileByShortcut();
             DeliverAltPress();
         },
         true},
        {"Alt pressed in the open menu",
         [this] {
             OpenFileByShortcut();
             AskAboutAltShortcut();
             DeliverAltPress();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        c.press();
        EXPECT_EQ(file->isVisible(), c.menuOpen);
        file->hide();
        QApplication::processEvents();
        window->centralWidget()->setFocus();
    }
}

} // namespace
} // namespace kvl::test
