#pragma once
// What the program was asked on its command line: `kvl [LOG]`, --help, --version.

#include <QString>
#include <QStringList>

namespace kvl {

struct CommandLine {
    enum class Action {
        Run,       // start, opening `log` when one is named
        Help,      // print `text` on standard output and end
        Version,   // the same
        Refuse,    // print `text` on standard error and end with a failure
    };
    Action action = Action::Run;
    QString log;    // the log named, as given; empty for none
    QString text;
    // Refused for an option of Qt's own (-platform, -style, ...): QApplication takes those
    // out of the arguments, and what it leaves is to be read again.
    bool qtOption = false;
};

// Reads the arguments (the program's name first). Qt's own options (-platform, -style,
// ...) are refused: read what QApplication left over.
CommandLine ReadCommandLine(const QStringList& arguments);

} // namespace kvl
