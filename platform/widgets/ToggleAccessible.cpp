/*
 * Reads check boxes and option buttons to a screen reader through the program's own interface. The
 * factory hands out a ToggleAccessible for buttons whose own class is QCheckBox or QRadioButton,
 * and UseToggleReaders installs that factory once. The interface takes its role from the button's
 * checkability and auto-exclusivity, and its name and accelerator from the caption's mnemonic
 * mark. It reports the checked, mixed and pressed states. Its toggle and press actions ask
 * WorkGate::RefusesAccessibleAction before they change the button; any other action goes on to
 * GatedWidgetReader.
 */
#include "platform/widgets/ToggleAccessible.h"

#include "platform/widgets/GatedWidgetReader.h"
#include "platform/widgets/WorkGate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QRadioButton>

namespace kvl {

namespace {

// The position of a caption's mnemonic mark ("&&" is a plain "&"), -1 when none.
qsizetype MnemonicMark(const QString& caption)
{
    // The loop stops before the last character, since a trailing "&" marks nothing. For "A&&B&C":
    // the "&" at 1 is followed by "&", so i skips to 2; the "&" at 4 is followed by "C", so the
    // result is 4.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return i;
        ++i;
    }
    return -1;
}

// The caption as read: mnemonic marks out, "&&" as "&".
QString WithoutMarks(const QString& caption)
{
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" followed by any character is dropped and that character kept, so "&&" leaves one
        // "&" and "&Save" reads "Save"; a final lone "&" stays.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        read += caption.at(i);
    }
    return read;
}

class ToggleAccessible : public GatedWidgetReader {
public:
    explicit ToggleAccessible(QAbstractButton* button) : GatedWidgetReader(button, QAccessible::CheckBox)
    {
        // Only a checkable button registers clicked() as the signal that changes it.
        if (button->isCheckable())
            addControllingSignal(QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override
    {
        // A button made non-checkable reads as a plain button; a checkable one that is
        // auto-exclusive reads as an option button, whatever its class.
        if (!Button()->isCheckable())
            return QAccessible::Button;
        return Button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString said;
        if (kind == QAccessible::Name) {
            said = Button()->accessibleName();
            if (said.isEmpty())
                said = WithoutMarks(Button()->text());
        } else if (kind == QAccessible::Accelerator) {
            // The accelerator is the native name of Alt followed by the marked letter as written,
            // so "&Export" gives Alt with "E".
            if (const qsizetype mark = MnemonicMark(Button()->text()); mark >= 0)
                said = QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + Button()->text().at(mark + 1);
        }
        // An empty name or accelerator, and every other text kind, falls back to the base reader.
        return said.isEmpty() ? QAccessibleWidget::text(kind) : said;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        const auto* box = qobject_cast<const QCheckBox*>(Button());
        // Only a partly checked QCheckBox reads as mixed; an option button never does.
        state.checkStateMixed = box && box->checkState() == Qt::PartiallyChecked;
        state.pressed = Button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled button offers none of its own actions, only the base's.
        if (Button()->isEnabled())
            names << (Button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            // A refused action still returns here, so it never reaches the base. Toggle changes
            // the state at once, while press uses animateClick, which shows the button down before
            // it clicks.
            if (!WorkGate::RefusesAccessibleAction(Button()))
                action == toggleAction() ? Button()->toggle() : Button()->animateClick();
            return;
        }
        GatedWidgetReader::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

} // namespace

QAccessibleInterface* ToggleReaderFactory(const QString& className, QObject* object)
{
    // By the class's own name: a subclass with a reader of its own is asked first.
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Returning nullptr leaves the object to the other factories and to Qt's own reader.
    if (!button || (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton")))
        return nullptr;
    return new ToggleAccessible(button);
}

void UseToggleReaders()
{
    // The static's initialiser runs only on the first call, so the factory is installed once and
    // later calls do nothing.
    static const bool installed = (QAccessible::installFactory(ToggleReaderFactory), true);
    Q_UNUSED(installed);
}

} // namespace kvl
