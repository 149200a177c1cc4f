// The program's reader of check boxes and option buttons says what Qt's own says: a
// screen reader hears each box as before, and only the gate's question is new.
#include "platform/widgets/ToggleAccessible.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReadersSideBySide.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace kvl::test {
namespace {

// The fixture adds nothing to KvlTest; it only gives these tests their own name.
class ToggleReaderTest : public KvlTest {};

// What a screen reader hears of a button: its role, texts, states and actions.
void ExpectHeardAlike(QAccessibleInterface& own, QAccessibleInterface& qt)
{
    // Each reader reads its own copy of the same button, so every comparison below is between the
    // two readers' answers for like widgets.
    EXPECT_EQ(own.role(), qt.role());
    // These five text kinds cover what a screen reader speaks; the mnemonic and "&&" cases below
    // are aimed at Name and Accelerator.
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                         QAccessible::Help, QAccessible::Accelerator}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(own.text(kind), qt.text(kind));
    }
    // The whole state is compared at once, so any differing flag fails, whether checked, mixed,
    // disabled or focusable.
    EXPECT_TRUE(own.state() == qt.state());
    // Only the counts of relations are compared, because each reader relates to its own widget and
    // never to the other's.
    EXPECT_EQ(own.relations().size(), qt.relations().size());
    // This stops the helper before either action interface is dereferenced when one side has none.
    ASSERT_TRUE(own.actionInterface() && qt.actionInterface());
    // Qt's list is the reference, and QStringList equality also checks that the actions come in
    // the same order.
    const QStringList actions = qt.actionInterface()->actionNames();
    EXPECT_EQ(own.actionInterface()->actionNames(), actions);
    for (const QString& action : actions) {
        SCOPED_TRACE(qPrintable(action));
        EXPECT_EQ(own.actionInterface()->localizedActionName(action), qt.actionInterface()->localizedActionName(action));
        EXPECT_EQ(own.actionInterface()->keyBindingsForAction(action), qt.actionInterface()->keyBindingsForAction(action));
    }
}

// Each case builds a button twice, once for each reader, and compares what is heard before and
// after a toggle.
TEST_F(ToggleReaderTest, AReaderHearsEachButtonAsQtReadsIt)
{
    using Make = std::function<QAbstractButton*(QWidget&)>;
    // A box that is built later on a given form; the optional step in `more` runs after the state
    // is set, so it can disable the box, rename it or give it a tip.
    const auto box = [](const char* caption, Qt::CheckState state, std::function<void(QCheckBox&)> more = {}) {
        return Make([=](QWidget& form) {
            auto* made = new QCheckBox(QString::fromUtf8(caption), &form);
            // Only the half-checked case gets a third state, so the other boxes cannot be read as
            // mixed.
            made->setTristate(state == Qt::PartiallyChecked);
            made->setCheckState(state);
            if (more)
                more(*made);
            return made;
        });
    };
    const auto option = [](const char* caption, bool checked) {
        return Make([=](QWidget& form) {
            auto* made = new QRadioButton(QString::fromUtf8(caption), &form);
            made->setChecked(checked);
            return made;
        });
    };
    // "&Gauge" and "&Metric" carry mnemonics, while "&&" is a literal ampersand with none.
    const struct {
        const char* name;
        Make make;
    } cases[] = {
        {"an unchecked check box", box("ON", Qt::Unchecked)},
        {"a checked check box with a mnemonic", box("&Gauge", Qt::Checked)},
        {"a half-checked check box", box("Mixed", Qt::PartiallyChecked)},
        {"a check box with a plain ampersand", box("Deco && Nav", Qt::Unchecked)},
        {"a check box named apart", box("OFF", Qt::Checked, [](QCheckBox& b) { b.setAccessibleName("Power off"); })},
        {"a disabled check box", box("Violation", Qt::Checked, [](QCheckBox& b) { b.setEnabled(false); })},
        {"a check box with a tip", box("Normal", Qt::Unchecked, [](QCheckBox& b) { b.setToolTip("The usual dive"); })},
        {"an unchecked option button", option("Imperial", false)},
        {"a checked option button with a mnemonic", option("&Metric", true)},
    };
    // This comes before any pair is built, so the type check below can find the program's reader.
    UseToggleReaders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadersSideBySide<QAbstractButton> read(ToggleReaderFactory, c.make);
        QAccessibleInterface* qts = read.qts;
        QAccessibleInterface* own = read.own;
        ASSERT_TRUE(qts && own);
        // typeid on the dereferenced interface gives its dynamic type; if the types were equal,
        // both answers would come from Qt and the comparison would prove nothing.
        ASSERT_NE(typeid(*own), typeid(*qts)) << "the program's reader was not asked";
        ExpectHeardAlike(*own, *qts);
        // Toggled by the reader, both say so alike.
        for (QAccessibleInterface* face : {qts, own})
            if (face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
                face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The action lists already matched, so either both readers toggled or neither did, and the
        // widgets must agree either way.
        EXPECT_EQ(read.ownWidget->isChecked(), read.qtsWidget->isChecked());
        // A second comparison catches a reader whose state lags behind its toggled widget.
        ExpectHeardAlike(*own, *qts);
    }
}

} // namespace
} // namespace kvl::test
