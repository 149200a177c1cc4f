// The gate's reader stands before Qt's own reader of the widgets Qt reads: a screen reader
// hears each of them, and each of their parts, as Qt's reader tells it.
#include "platform/widgets/QtReaderGate.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReadersSideBySide.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace kvl::test {
namespace {

// Checks that interfaces made through QtReaderGateFactory answer a screen reader exactly as Qt's
// own interfaces for the same widgets do. ExpectHeardAlike walks two interface trees side by side
// and compares what a reader can ask of each: role, texts, state, size, actions, text, value and
// table contents, and the parts below to a set depth. The first test builds one widget of each
// kind through ReadersSideBySide and compares the two trees, then removes the factory. The other
// tests make the gate the reader in use and check that locked text views refuse edits and that
// parts lose validity when Qt's parts go.
class QtReaderGateTest : public KvlTest { };

// What a screen reader hears of an interface: its role, texts, states, actions, the
// values and tables it reads, and (to a depth) the same of its parts.
void ExpectHeardAlike(QAccessibleInterface* own, QAccessibleInterface* qt, int depth = 1)
{
    // ASSERT rather than EXPECT because every later line dereferences both interfaces; in this
    // void helper a failure returns from the helper only, and the caller's loop goes on.
    ASSERT_TRUE(own && qt);
    EXPECT_EQ(own->role(), qt->role());
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
             QAccessible::Help, QAccessible::Accelerator}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(own->text(kind), qt->text(kind));
    }
    // The states are compared as a whole, so a failure names no single flag that differs.
    EXPECT_TRUE(own->state() == qt->state());
    // Only the size is compared, so the two widgets may sit at different places on screen.
    EXPECT_EQ(own->rect().size(), qt->rect().size());
    // The block below checks only Qt's interface before using both, so the presence of each must
    // match first.
    ASSERT_EQ(bool(own->actionInterface()), bool(qt->actionInterface()));
    if (qt->actionInterface()) {
        const QStringList actions = qt->actionInterface()->actionNames();
        EXPECT_EQ(own->actionInterface()->actionNames(), actions);
        for (const QString& action : actions) {
            SCOPED_TRACE(qPrintable(action));
            EXPECT_EQ(own->actionInterface()->localizedActionName(action),
                qt->actionInterface()->localizedActionName(action));
            EXPECT_EQ(own->actionInterface()->localizedActionDescription(action),
                qt->actionInterface()->localizedActionDescription(action));
            EXPECT_EQ(own->actionInterface()->keyBindingsForAction(action),
                qt->actionInterface()->keyBindingsForAction(action));
        }
    }
    // The editable-text interface is never used here, so a mismatch is only recorded and the
    // comparison goes on.
    EXPECT_EQ(bool(own->editableTextInterface()), bool(qt->editableTextInterface()));
    ASSERT_EQ(bool(own->textInterface()), bool(qt->textInterface()));
    if (qt->textInterface()) {
        EXPECT_EQ(own->textInterface()->characterCount(), qt->textInterface()->characterCount());
        // Reading from 0 to characterCount takes the whole text in one piece.
        EXPECT_EQ(own->textInterface()->text(0, qt->textInterface()->characterCount()),
            qt->textInterface()->text(0, qt->textInterface()->characterCount()));
    }
    ASSERT_EQ(bool(own->valueInterface()), bool(qt->valueInterface()));
    if (qt->valueInterface()) {
        EXPECT_EQ(own->valueInterface()->currentValue(), qt->valueInterface()->currentValue());
        EXPECT_EQ(own->valueInterface()->maximumValue(), qt->valueInterface()->maximumValue());
        EXPECT_EQ(own->valueInterface()->minimumValue(), qt->valueInterface()->minimumValue());
    }
    ASSERT_EQ(bool(own->tableInterface()), bool(qt->tableInterface()));
    if (qt->tableInterface()) {
        EXPECT_EQ(own->tableInterface()->rowCount(), qt->tableInterface()->rowCount());
        EXPECT_EQ(own->tableInterface()->columnCount(), qt->tableInterface()->columnCount());
        EXPECT_EQ(own->tableInterface()->selectedRows(), qt->tableInterface()->selectedRows());
        // One inner cell stands for all of them, and only when the table has a cell (1, 1); in the
        // 3×2 model built below that is the item "1.1".
        if (qt->tableInterface()->rowCount() > 1 && qt->tableInterface()->columnCount() > 1)
            ExpectHeardAlike(own->tableInterface()->cellAt(1, 1), qt->tableInterface()->cellAt(1, 1), 0);
    }
    // The counts must agree before the loop asks both sides for child i; at depth 0 the counts are
    // still compared, but the parts are not walked.
    ASSERT_EQ(own->childCount(), qt->childCount());
    // With the default depth of 1 the widget and its direct parts are compared, and each part is
    // compared with depth 0, so only its child count is checked.
    if (depth == 0)
        return;
    for (int i = 0; i < qt->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* ownPart = own->child(i);
        QAccessibleInterface* qtsPart = qt->child(i);
        ExpectHeardAlike(ownPart, qtsPart, depth - 1);
        // Each part must also report the same place among its siblings, so a reader moving by
        // index reaches the same part on both sides.
        EXPECT_EQ(own->indexOfChild(ownPart), qt->indexOfChild(qtsPart));
    }
}

TEST_F(QtReaderGateTest, AReaderHearsEachWidgetAsQtReadsIt)
{
    using Make = std::function<QWidget*(QWidget&)>;
    // The model is owned outside the cases because the table case only borrows it through
    // setModel, and it must outlive every table built from it.
    auto model = std::make_unique<QStandardItemModel>(3, 2);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
    // One checkable item adds a check state, so the cell's state and actions differ from its
    // neighbours'.
    model->item(2, 1)->setCheckable(true);
    // Each menu mixes an entry with a shortcut, a separator, a disabled entry and a submenu,
    // covering key bindings, the disabled state and nested parts; the parent passed in owns the
    // menu.
    const auto menuOf = [](QWidget* parent) {
        auto* menu = new QMenu(QStringLiteral("&Select"), parent);
        menu->addAction(QStringLiteral("All Dives"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        menu->addSeparator();
        menu->addAction(QStringLiteral("None"))->setEnabled(false);
        menu->addMenu(QStringLiteral("More"))->addAction(QStringLiteral("Odd"));
        return menu;
    };
    const struct {
        const char* name;
        Make make;
    } cases[] = {
        {"a tool button with a menu",
            [&](QWidget& form) {
                auto* button = new QToolButton(&form);
                button->setText(QStringLiteral("Select"));
                button->setMenu(menuOf(button));
                return button;
            }},
        {"a menu", [&](QWidget& form) { return menuOf(&form); }},
        {"a menu bar",
            [&](QWidget& form) {
                auto* bar = new QMenuBar(&form);
                bar->addMenu(menuOf(bar));
                return bar;
            }},
        {"a memo",
            [](QWidget& form) {
                auto* memo = new QPlainTextEdit(QStringLiteral("Calm sea.\nA turtle at 12 m."), &form);
                memo->setAccessibleName(QStringLiteral("Notes"));
                return memo;
            }},
        {"a locked text view",
            [](QWidget& form) {
                auto* view = new QTextBrowser(&form);
                view->setHtml(QStringLiteral("<p>Help</p>"));
                return view;
            }},
        {"a table",
            [&](QWidget& form) {
                auto* table = new QTableView(&form);
                table->setModel(model.get());
                table->selectRow(1);
                return table;
            }},
        {"a spin box",
            [](QWidget& form) {
                auto* box = new QSpinBox(&form);
                box->setRange(1900, 2100);
                box->setValue(2009);
                return box;
            }},
        {"a tab bar",
            [](QWidget& form) {
                auto* tabs = new QTabBar(&form);
                tabs->addTab(QStringLiteral("Dive"));
                tabs->addTab(QStringLiteral("Gear"));
                return tabs;
            }},
        {"a date picker", [](QWidget& form) { return new QCalendarWidget(&form); }},
        {"a push button",
            [](QWidget& form) {
                auto* button = new QPushButton(QStringLiteral("&Print..."), &form);
                button->setDefault(true);
                return button;
            }},
        {"a push button with a menu",
            [&](QWidget& form) {
                auto* button = new QPushButton(QStringLiteral("Save Dives"), &form);
                button->setMenu(menuOf(button));
                return button;
            }},
        {"a check group",
            [](QWidget& form) {
                auto* group = new QGroupBox(QStringLiteral("Gas 2"), &form);
                group->setCheckable(true);
                return group;
            }},
        {"a scroll area",
            [](QWidget& form) {
                auto* area = new QScrollArea(&form);
                area->setWidget(new QLabel(QStringLiteral("Dive 1")));
                return area;
            }},
        {"a widget that takes the keys",
            [](QWidget& form) {
                auto* graph = new QWidget(&form);
                graph->setFocusPolicy(Qt::StrongFocus);
                graph->setAccessibleName(QStringLiteral("Profile"));
                return graph;
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its widget afresh, so nothing asked of one case's interfaces carries
        // over to the next.
        const ReadersSideBySide<QWidget> read(QtReaderGateFactory, c.make);
        ASSERT_TRUE(read.qts && read.own);
        // This fails when ReaderBehindGate gives back read.own itself.
        ASSERT_NE(ReaderBehindGate(read.own), read.own) << "the gate's reader was not asked";
        // Asking Qt again for the same widget must return the interface the factory made, not a
        // new one of Qt's.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(read.ownWidget), read.own)
            << "Qt's reader stands in front again";
        ExpectHeardAlike(read.own, read.qts);
    }
    // Removing the factory here means tests that follow in the same process are not read through
    // it unless they install it themselves.
    QAccessible::removeFactory(QtReaderGateFactory);
}

// Qt's reader of a text view edits it whether the view is locked or not: a locked view
// (the help, a memo shown read-only) takes no reader's edit, an open one does.
TEST_F(QtReaderGateTest, ALockedTextViewTakesNoReadersEdit)
{
    UseQtReaderGate();
    const struct {
        const char* name;
        std::function<QWidget*(QWidget&)> make;
        bool takes;
    } cases[] = {
        {"an open memo", [](QWidget& form) { return new QPlainTextEdit(QStringLiteral("Calm."), &form); }, true},
        {"a locked memo",
            [](QWidget& form) {
                auto* memo = new QPlainTextEdit(QStringLiteral("Calm."), &form);
                memo->setReadOnly(true);
                return memo;
            },
            false},
        {"the help", [](QWidget& form) { return new QTextBrowser(&form); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        // The widget is a child of the form on the stack, so it and its interface go at the end of
        // each case.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.make(form));
        ASSERT_TRUE(face && face->editableTextInterface() && face->textInterface());
        const QString before = face->textInterface()->text(0, face->textInterface()->characterCount());
        // Three separate routes to an edit (insert, replace, and setting the value text) are
        // tried, since a reader may use any of them.
        face->editableTextInterface()->insertText(0, QStringLiteral("Shark! "));
        face->editableTextInterface()->replaceText(0, 1, QStringLiteral("s"));
        face->setText(QAccessible::Value, QStringLiteral("Gone"));
        const QString after = face->textInterface()->text(0, face->textInterface()->characterCount());
        // A change by any one of the three routes counts as the edit being taken, so a locked view
        // must refuse all three.
        EXPECT_EQ(after != before, c.takes) << qPrintable(after);
    }
}

// The gate's parts go with Qt's: a table's cells made anew as its rows change, a menu's
// entries as they go, the whole as its widget goes.
TEST_F(QtReaderGateTest, ThePartsGoWithQtsParts)
{
    UseQtReaderGate();
    QStandardItemModel model(40, 3);
    auto table = std::make_unique<QTableView>();
    table->setModel(&model);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table.get());
    ASSERT_TRUE(face && face->tableInterface());
    // Each round asks for a cell in every row, then removes the first five rows and inserts five
    // new ones; the count stays at 40 while the rows behind cells already handed out move or go.
    for (int round = 0; round < 5; ++round) {
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_TRUE(face->tableInterface()->cellAt(row, 1));
        model.removeRows(0, 5);
        model.insertRows(0, 5);
    }
    // Column 2 is the last of the three, so the cell checked lies at the table's edge.
    QAccessibleInterface* cell = face->tableInterface()->cellAt(3, 2);
    ASSERT_TRUE(cell && cell->isValid());
    // Going from the cell to its index and back must give the same pointer, which means the table
    // does not make a second interface for the same cell.
    EXPECT_EQ(face->child(face->indexOfChild(cell)), cell) << "one part for one cell";
    // clear removes every row and column, so the cell held from before has no row left to stand
    // for.
    model.clear();
    EXPECT_FALSE(cell->isValid()) << "a cell of rows gone reads as gone";

    auto menu = std::make_unique<QMenu>();
    QAction* entry = menu->addAction(QStringLiteral("Open"));
    QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(menu.get());
    ASSERT_TRUE(menuFace && menuFace->child(0));
    // The menu's first part and the interface asked for the action directly must be one and the
    // same.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(entry), menuFace->child(0)) << "one part for one entry";
    // Deleting the action takes it out of the menu, so the menu's interface must report no parts
    // at all.
    delete entry;
    EXPECT_EQ(menuFace->childCount(), 0);
    // The resets delete the widgets inside the test body, while the interfaces made for them are
    // still held.
    menu.reset();
    table.reset();
}

} // namespace
} // namespace kvl::test
