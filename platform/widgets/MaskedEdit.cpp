#include "platform/widgets/MaskedEdit.h"

#include "platform/widgets/ReaderEvents.h"

#include <QAccessible>

namespace kvl {

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : EditBox(parent)
{
    SetMask(mask);
    TurnAwayDropsNotKept(*this, [this](int at, const QString& text) { return TextAfterDrop(at, text).has_value(); });
    // Connected first: the box's form sees the edit in the mask.
    connect(this, &QLineEdit::textEdited, this, &MaskedEdit::TakeTheEditIntoTheMask);
}

void MaskedEdit::SetMask(const QString& mask)
{
    mask_ = mask;
    PutOnTheMask();
}

void MaskedEdit::PutOnTheMask()
{
    asItStands_ = false;
    QString qtMask;
    for (QChar c : mask_) {
        if (c == QLatin1Char('#'))
            qtMask += QLatin1Char('9');
        else
            qtMask += QStringLiteral("\\") + c;
    }
    setInputMask(mask_.isEmpty() ? QString() : qtMask + QStringLiteral(";_"));
}

void MaskedEdit::SetText(const QString& text)
{
    if (asItStands_)
        PutOnTheMask();
    setText(text);
}

void MaskedEdit::ShowAsItStands(const QString& text)
{
    asItStands_ = true;
    setInputMask(QString());
    setText(text);
}

// The first edit of a text shown as it stands: the edited text goes into the mask, the
// cursor where the edit left it, and the box is a masked box again. The whole box has
// changed, not the typed key alone: a reader hears what it shows now. Qt tells a reader
// the text it was given rather than the text the mask made of it, so the change is told
// again as shown.
void MaskedEdit::TakeTheEditIntoTheMask()
{
    if (!asItStands_)
        return;
    const QString edited = text();
    const int cursor = cursorPosition();
    SetText(edited);
    setCursorPosition(cursor);
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent shown(this, 0, edited, displayText());
    QAccessible::updateAccessibility(&shown);
    Announce(*this, displayText());
}

std::optional<QString> MaskedEdit::TextAfterDrop(int at, const QString& text) const
{
    if (mask_.isEmpty() || asItStands_)
        return EditBox::TextAfterDrop(at, text);
    QString shown = displayText();
    qsizetype place = at;
    for (QChar c : text) {
        while (place < mask_.size() && !(mask_[place] == u'#' ? c.isNumber() : mask_[place] == c))
            ++place;
        if (place == mask_.size())
            return std::nullopt;
        shown[place++] = c;
    }
    return shown;
}

} // namespace kvl
