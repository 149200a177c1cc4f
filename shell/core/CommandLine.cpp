/*
 * Turns the program's arguments into a CommandLine. A QCommandLineParser is set up with help,
 * version and one optional LOG argument, and the action is chosen in a fixed order: a failed parse
 * refuses, then help, then version, then more than one log refuses, and otherwise the program runs
 * with the log if one is named. Every refusal ends with a pointer to --help. On a failed parse,
 * qtOption records whether any unknown option is one of Qt's own.
 */
#include "shell/core/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>

namespace kvl {
namespace {

// The options QApplication and its platform plugins take themselves.
bool IsQtOption(const QString& name)
{
    // Built once; a name matches only when it is equal, letter case included.
    static const QStringList names{
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display",
        "geometry", "name", "title", "visual", "ncols", "cmap", "im", "inputstyle", "nograb", "dograb", "sync",
        "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "testability"};
    return names.contains(name);
}

} // namespace

CommandLine ReadCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // A single dash before a word reads the word as one option, so -platform is reported by its
    // whole name and IsQtOption can match it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);   // -platform, as Qt reads it
    parser.setApplicationDescription(QStringLiteral("KVL keeps dive logs and downloads dives from the dive computer."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("LOG"),
                                 QStringLiteral("The dive log (.dlg) to open, as File > Open does; without it, "
                                                "the log used last."),
                                 QStringLiteral("[LOG]"));
    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Refuse;
        line.text = parser.errorText();
        const QStringList unknown = parser.unknownOptionNames();
        // One Qt option among the unknown names is enough to set the flag.
        line.qtOption = std::any_of(unknown.begin(), unknown.end(), IsQtOption);
    } else if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.action = CommandLine::Action::Help;
        // The usage line names the program as it is installed, however it was started.
        line.text = parser.helpText();
        // Example: "Usage: /opt/x/kvl-bin [options] [LOG]" has its text from index 7 (after
        // "Usage: ") up to " [options]" replaced, giving "Usage: kvl [options] [LOG]". When "
        // [options]" is not found, indexOf returns -1 and the text is kept.
        const qsizetype usageEnd = line.text.indexOf(QStringLiteral(" [options]"));
        if (line.text.startsWith(QStringLiteral("Usage: ")) && usageEnd > 0)
            line.text.replace(7, usageEnd - 7, QStringLiteral("kvl"));
    } else if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.text = QStringLiteral("kvl %1\n").arg(QStringLiteral(KVL_VERSION));
    } else if (parser.positionalArguments().size() > 1) {
        line.action = CommandLine::Action::Refuse;
        // Example: two logs named give "Only one log can be named; 2 were."
        line.text = QStringLiteral("Only one log can be named; %1 were.").arg(parser.positionalArguments().size());
    } else if (!parser.positionalArguments().isEmpty()) {
        // Kept exactly as typed; it is not made absolute here.
        line.log = parser.positionalArguments().constFirst();
    }
    // Added for both kinds of refusal: a parse error and too many logs.
    if (line.action == CommandLine::Action::Refuse)
        line.text += QStringLiteral("\nTry 'kvl --help' for more information.\n");
    return line;
}

} // namespace kvl
