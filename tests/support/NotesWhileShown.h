#pragma once
// The scripted dialogs with a note taken as each message shows: what a test wants to know
// about the windows at that moment (which items look chosen, which windows are open).

#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

namespace kvl::test {

class NotesWhileShown : public Dialogs {
public:
    NotesWhileShown(Dialogs& inner, std::function<QStringList()> note) : inner_(inner), note_(std::move(note)) {}
    MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     MsgDefault defaultButton, MsgEscape escape) override
    {
        shown << note_();
        return inner_.MsgBox(text, buttons, icon, title, defaultButton, escape);
    }
    QString InputBox(const QString& prompt, const QString& title, const QString& text) override
    {
        return inner_.InputBox(prompt, title, text);
    }
    QString OpenFile(const FileDialogRequest& request) override { return inner_.OpenFile(request); }
    QString SaveFile(const FileDialogRequest& request) override { return inner_.SaveFile(request); }

    // The note taken at each message, in order.
    QList<QStringList> shown;

private:
    Dialogs& inner_;
    std::function<QStringList()> note_;
};

} // namespace kvl::test
