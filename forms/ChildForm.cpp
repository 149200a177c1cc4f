/*
 * Gives every child form the same life inside the main window's host: it loads on first show,
 * shows through the host, hides, and unloads by leaving the host and being deleted later. It also
 * forwards toolbar and side-bar calls to the host.
 */
#include "forms/ChildForm.h"

#include "forms/FormHost.h"
#include "platform/widgets/ReaderEvents.h"

#include <QFormLayout>
#include <QLabel>

namespace kvl {

ChildForm::ChildForm(const QString& caption)
{
    setWindowTitle(caption);
}

// A screen reader hears the box the form opens on, not the entries and values the form
// sets on the way.
void ChildForm::Show()
{
    const QuietFilling quiet(*this);
    // Form_Load runs once per form object, on its first Show; later Shows only hand the form to
    // the host again.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    FormHost().ShowChild(*this);
}

void ChildForm::Hide()
{
    // Once the host is gone, the form hides itself as a plain widget.
    if (ChildFormHost* host = ExistingFormHost())
        host->HideChild(*this);
    else
        hide();
}

void ChildForm::Unload()
{
    // Form_Unload runs only for a form that was loaded.
    if (loaded_) {
        loaded_ = false;
        Form_Unload();
    }
    if (ChildFormHost* host = ExistingFormHost())
        host->RemoveChild(*this);
    ForgetInstance();
    // deleteLater leaves the deletion to the event loop, so code still running on this form can
    // finish first.
    deleteLater();
}

QLabel* AddShownField(QFormLayout& layout, const QString& caption)
{
    auto* value = new QLabel(layout.parentWidget());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(260);
    layout.addRow(caption, value);
    return value;
}

void SetToolBarItemVisible(const QString& key, bool visible)
{
    FormHost().SetToolBarItemVisible(key, visible);
}

void SetToolBarItemChecked(const QString& key, bool checked)
{
    FormHost().SetToolBarItemChecked(key, checked);
}

void DeselectSideBarItem(const QString& key)
{
    FormHost().DeselectSideBarItem(key);
}

void EnableDiveButtons()
{
    FormHost().EnableDiveButtons();
}

bool MainWindowExists()
{
    return ExistingFormHost() != nullptr;
}

} // namespace kvl
