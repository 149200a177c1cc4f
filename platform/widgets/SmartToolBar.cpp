/*
 * Builds a keyed tool bar on QToolBar. Each Add method registers a BarItem in items_, records in
 * fields_ the action, button, label or box that shows it, and most then refresh the arrow-key
 * stops through keys_. Button and plain menu-entry triggers pass through Command, which asks the
 * work gate before raising ItemClick; option entries check themselves and raise ItemTextChange
 * directly. ItemChanged copies an item's visibility, enabled state, check and text back onto its
 * widgets. Entries join the menu most recently added, so a drop-down menu must come before its
 * entries.
 */
#include "platform/widgets/SmartToolBar.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/LineBoxGuards.h"
#include "platform/widgets/WorkGate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace kvl {

// keys_ gets a function rather than a list, so it asks the bar for its current stops each time it
// needs them.
SmartToolBar::SmartToolBar(QWidget* parent)
    : QToolBar(parent), keys_(new BarKeys(*this, [this] { return Buttons(); }))
{
    setObjectName("SmartToolBar");
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

BarItem& SmartToolBar::AddButton(const QString& key, const QIcon& icon, const QString& toolTip)
{
    // A plain button keeps no caption; its tooltip alone names it.
    BarItem& item = items_.Add(BarItemKind::Button, key, QString(), toolTip);
    QAction* action = addAction(icon, QString());
    action->setToolTip(toolTip);
    // An icon alone says nothing to a screen reader.
    widgetForAction(action)->setAccessibleName(NameOfCaption(toolTip));
    // The key is captured by value, so the lambda does not depend on the caller's string.
    connect(action, &QAction::triggered, this, [this, key] { Command(key); });
    // Only the action is kept; Button() finds the tool button Qt made for it through
    // widgetForAction.
    fields_[&item].action = action;
    keys_->Update();
    return item;
}

void SmartToolBar::AddSeparator()
{
    items_.Add(BarItemKind::Separator, QString());
    addSeparator();
}

BarItem& SmartToolBar::AddDropDownMenu(const QString& key, const QIcon& icon, const QString& caption,
                                       const QString& toolTip)
{
    BarItem& item = items_.Add(BarItemKind::DropDownMenu, key, caption, toolTip);
    // Replacing currentMenu_ sends every entry added after this to the new menu; the bar is its
    // parent.
    currentMenu_ = new QMenu(this);
    currentMenu_->setToolTipsVisible(true);
    auto* button = new QToolButton(this);
    button->setIcon(icon);
    button->setText(caption);
    button->setToolTip(toolTip);
    if (caption.isEmpty())
        button->setAccessibleName(toolTip);
    button->setMenu(currentMenu_);
    // The press only opens the menu; no command is connected to the button itself, only to its
    // entries.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (!caption.isEmpty())  // the arrow beside the caption, not under it
        button->setStyleSheet("QToolButton { padding-right: 14px; }"
                              "QToolButton::menu-indicator { subcontrol-origin: padding;"
                              " subcontrol-position: center right; }");
    // addWidget returns the action that places the button on the bar; ItemChanged hides and
    // disables the button through it.
    fields_[&item].action = addWidget(button);
    fields_[&item].button = button;
    keys_->Update();
    return item;
}

BarItem& SmartToolBar::AddEntry(BarItemKind kind, const QString& key, const QString& caption, const QString& toolTip)
{
    // An entry needs a drop-down menu added before it.
    Q_ASSERT(currentMenu_);
    BarItem& item = items_.Add(kind, key, caption, toolTip);
    QAction* action = currentMenu_->addAction(caption);
    action->setToolTip(toolTip.isEmpty() ? caption : toolTip);
    fields_[&item].action = action;
    return item;
}

BarItem& SmartToolBar::AddMenuEntry(const QString& key, const QString& caption, const QString& toolTip)
{
    BarItem& item = AddEntry(BarItemKind::MenuEntry, key, caption, toolTip);
    connect(fields_[&item].action, &QAction::triggered, this, [this, key] { Command(key); });
    return item;
}

BarItem& SmartToolBar::AddOptionEntry(const QString& key, const QString& caption)
{
    BarItem& item = AddEntry(BarItemKind::OptionEntry, key, caption, QString());
    QAction* action = fields_[&item].action;
    // A checkable action toggles on each trigger.
    action->setCheckable(true);
    // Choosing an option always leaves it checked; the host clears its partner.
    connect(action, &QAction::triggered, this, [this, &item] {
        // Checking it again after the toggle means choosing an already checked option leaves it
        // checked instead of clearing it.
        fields_[&item].action->setChecked(true);
        item.SetChecked(true);
        emit ItemTextChange(item.Key(), item.Text());
    });
    return item;
}

BarItem& SmartToolBar::AddDropDownWindow(const QString& key, const QString& caption)
{
    // The caption is not the item's text: it goes to the label, while the item's text is what the
    // button shows.
    BarItem& item = items_.Add(BarItemKind::DropDownWindow, key, QString(), QString());
    auto* field = new QWidget(this);
    auto* layout = new QHBoxLayout(field);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(caption, field));
    auto* button = new QToolButton(field);
    button->setObjectName("SmartToolBarDropDown");
    button->setArrowType(Qt::NoArrow);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(190);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAccessibleName(NameOfCaption(caption));   // what it shows goes in its description
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, key] { DropDown(key); });
    // The action is the whole field's, so hiding the item hides the label along with the button.
    fields_[&item] = Field{addWidget(field), button};
    keys_->Update();
    return item;
}

BarItem& SmartToolBar::AddTextField(const QString& key)
{
    BarItem& item = items_.Add(BarItemKind::TextField, key, QString(), QString());
    auto* label = new QLabel(this);
    label->setObjectName("SmartToolBarText");
    label->setMinimumWidth(120);
    label->setContentsMargins(6, 0, 6, 0);
    fields_[&item] = Field{addWidget(label), nullptr, label};
    return item;
}

BarItem& SmartToolBar::AddTextEntry(const QString& key, const QString& caption, const QString& toolTip)
{
    BarItem& item = items_.Add(BarItemKind::TextEntry, key, QString(), toolTip);
    auto* field = new QWidget(this);
    auto* layout = new QHBoxLayout(field);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(caption, field);
    UseLineBoxGuards();
    auto* edit = new QLineEdit(field);
    edit->setObjectName(key);
    edit->setToolTip(toolTip);
    // Room for about eight average characters plus 12 pixels: at an average width of 7 pixels the
    // box is at most 68 wide.
    edit->setMaximumWidth(8 * edit->fontMetrics().averageCharWidth() + 12);
    TieCaption(*label, *edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    // textEdited comes only from typing, not from setText, so ItemChanged setting the box does not
    // feed back into SetText.
    connect(edit, &QLineEdit::textEdited, this, [&item](const QString& text) { item.SetText(text); });
    fields_[&item] = Field{addWidget(field), nullptr, nullptr, edit};
    return item;
}

QLineEdit* SmartToolBar::TextEntryBox(const QString& key) const
{
    return fields_.at(&Items(key)).edit;
}

void SmartToolBar::AddSpacer()
{
    items_.Add(BarItemKind::Separator, QString());
    auto* gap = new QWidget(this);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(gap);
}

QAbstractButton* SmartToolBar::Button(const BarItem& item) const
{
    // Items with no field (separators, spacers, group headers) have no button.
    const auto found = fields_.find(&item);
    if (found == fields_.end())
        return nullptr;
    if (item.Kind() == BarItemKind::Button)
        return qobject_cast<QAbstractButton*>(widgetForAction(found->second.action));
    return found->second.button;
}

// Items the bar has no room for wait behind its extension button, the last stop.
std::vector<BarKeys::Item> SmartToolBar::Buttons() const
{
    std::vector<BarKeys::Item> buttons;
    // While the bar is hidden every button counts as placed; once shown, a button the bar moved
    // behind its extension button is no stop.
    const auto placed = [this](const QWidget* button) { return !isVisible() || button->isVisibleTo(this); };
    for (const auto& item : items_.All())
        if (QAbstractButton* button = Button(*item))
            buttons.push_back({button, item->Visible() != 0 && item->Enabled() && placed(button)});
    // Qt gives the tool bar's extension button this object name; added last, it is the final stop.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        buttons.push_back({more, isVisible() && more->isVisibleTo(this)});
    return buttons;
}

QAction* SmartToolBar::Action(const QString& key) const
{
    return fields_.at(&Items(key)).action;
}

void SmartToolBar::Command(const QString& key)
{
    // A refused command is dropped without a signal.
    if (!WorkGate::Refuses(this))
        emit ItemClick(key);
}

void SmartToolBar::DropDown(const QString& key)
{
    if (WorkGate::Refuses(this))
        return;
    QWidget* window = dropDown_ ? dropDown_(key) : nullptr;
    if (!window)
        return;
    const Field& field = fields_.at(&Items(key));
    QWidget* anchor = field.button ? static_cast<QWidget*>(field.button) : this;
    // The flag is set before the move and show, since changing window flags hides the widget.
    window->setWindowFlags(Qt::Popup);
    window->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    window->show();
    window->setFocus(Qt::PopupFocusReason);   // keys go to the window at once
}

void SmartToolBar::ItemChanged(BarItem& item)
{
    auto found = fields_.find(&item);
    if (found == fields_.end())
        return;
    const Field& field = found->second;
    keys_->Update();
    field.action->setVisible(item.Visible() != 0);
    field.action->setEnabled(item.Enabled());
    if (item.Kind() == BarItemKind::OptionEntry)
        field.action->setChecked(item.Checked());
    if (field.button && item.Kind() == BarItemKind::DropDownWindow) {
        // An empty text shows blank spaces; otherwise a down triangle follows it, so "Sites" shows
        // as "Sites  ▾".
        field.button->setText(item.Text().isEmpty() ? QString("      ") : item.Text() + "  \u25BE");
        field.button->setAccessibleDescription(item.Text());
    }
    else if (field.label)
        field.label->setText(item.Text());
    else if (field.edit && field.edit->text() != item.Text())
        field.edit->setText(item.Text());
    else if (item.Kind() == BarItemKind::MenuEntry || item.Kind() == BarItemKind::OptionEntry ||
             item.Kind() == BarItemKind::Button)
        field.action->setText(item.Text());
}

void SmartToolBar::ItemSelected(BarItem& item)
{
    // Selecting the item through its flag raises ItemClick directly, without asking the work gate.
    emit ItemClick(item.Key());
}

} // namespace kvl
