/*
 * Routes every message box and input prompt to the Dialogs object in use: the installed one when
 * there is one, else a fallback. The fallback starts as an unattended implementation that only
 * logs a warning and gives the cautious answer. MsgBox and InputBox go through CurrentDialogs, so
 * the choice is made anew at each call. The file also holds helpers a backend shares: the title
 * shown when none is given, which answers a button set offers, and turning a '|'-separated filter
 * into Qt's form.
 */
#include "platform/dialogs/Dialogs.h"

#include <QStringList>

namespace kvl {

namespace {

// Until the program names its backend nobody can be asked: each prompt takes its
// safe answer and leaves a warning.
class UnattendedDialogs : public Dialogs {
public:
    MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon, const QString&, MsgDefault, MsgEscape) override
    {
        qWarning("no dialog backend: %s", qPrintable(text));
        return SafeAnswer(buttons);
    }
    QString InputBox(const QString& prompt, const QString&, const QString&) override
    {
        qWarning("no dialog backend: %s", qPrintable(prompt));
        return {};
    }
    QString OpenFile(const FileDialogRequest& request) override { return Unanswered(request); }
    QString SaveFile(const FileDialogRequest& request) override { return Unanswered(request); }

private:
    static QString Unanswered(const FileDialogRequest& request)
    {
        qWarning("no dialog backend: file dialog %s", qPrintable(request.title));
        return {};
    }
};

UnattendedDialogs unattended;
// SetDefaultDialogs changes this, and passing null brings back the unattended one, so fallback is
// never null.
Dialogs* fallback = &unattended;
// Wins over fallback while set; InstallDialogs(nullptr) goes back to the fallback.
Dialogs* installedDialogs = nullptr;

} // namespace

Dialogs& CurrentDialogs()
{
    return installedDialogs ? *installedDialogs : *fallback;
}

void InstallDialogs(Dialogs* dialogs)
{
    installedDialogs = dialogs;
}

void SetDefaultDialogs(Dialogs* dialogs)
{
    fallback = dialogs ? dialogs : &unattended;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 MsgDefault defaultButton, MsgEscape escape)
{
    return CurrentDialogs().MsgBox(text, buttons, icon, title, defaultButton, escape);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return CurrentDialogs().InputBox(prompt, title, defaultText);
}

QString ShownTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Tarvik\u00AE Computer Vavedaver") : title;
}

bool OffersAnswer(MsgButtons buttons, MsgAnswer answer)
{
    switch (buttons) {
    case MsgButtons::OK: return answer == MsgAnswer::OK;
    case MsgButtons::OKCancel: return answer == MsgAnswer::OK || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNo: return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
    case MsgButtons::RetryCancel: return answer == MsgAnswer::Retry || answer == MsgAnswer::Cancel;
    }
    // Reached only for a value outside the listed button sets.
    return false;
}

MsgAnswer SafeAnswer(MsgButtons buttons)
{
    // Cancel is preferred, then No, else OK. So YesNoCancel gives Cancel, YesNo gives No, and OK
    // gives OK.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::No})
        if (OffersAnswer(buttons, answer))
            return answer;
    return MsgAnswer::OK;
}

QString QtFileFilter(const QString& filter)
{
    // Example: "Logs|*.dlg;*.log|All|*.*" splits into four parts and becomes "Logs (*.dlg
    // *.log);;All (*.*)". The i + 1 bound drops a trailing name that has no patterns.
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace kvl
