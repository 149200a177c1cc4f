// What the command line asks: a log to open, help, the version, or a refusal.
#include "shell/core/CommandLine.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using Action = CommandLine::Action;

// Each case passes an argument list, program path first, to ReadCommandLine and checks the action,
// the log and the printed text. After "--", "--odd name.dlg" is read as a log, not an option. "-v
// a.dlg" still answers Version, with no log. Two logs are refused. The usage line names the
// program as plain kvl even when it is run as /opt/x/bin/kvl.
TEST(CommandLineTest, EachLineIsReadAsTheProgramAnswersIt)
{
    struct Case {
        QStringList arguments;
        Action action;
        QString log;
        QString textStart;   // the start of what is printed; empty for nothing
    };
    const Case cases[] = {
        {{"kvl"}, Action::Run, "", ""},
        {{"kvl", "My Dives.dlg"}, Action::Run, "My Dives.dlg", ""},
        {{"kvl", "--", "--odd name.dlg"}, Action::Run, "--odd name.dlg", ""},
        {{"kvl", "--help"}, Action::Help, "", "Usage: kvl [options] [LOG]\n"},
        {{"kvl", "-h"}, Action::Help, "", "Usage: kvl [options] [LOG]\n"},
        {{"/opt/x/bin/kvl", "--help-all"}, Action::Help, "", "Usage: kvl [options] [LOG]\n"},
        {{"kvl", "--version"}, Action::Version, "", "kvl " KVL_VERSION "\n"},
        {{"kvl", "-v", "a.dlg"}, Action::Version, "", "kvl " KVL_VERSION "\n"},
        {{"kvl", "--bogus"}, Action::Refuse, "", "Unknown option 'bogus'."},
        {{"kvl", "a.dlg", "b.dlg"}, Action::Refuse, "", "Only one log can be named; 2 were."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.log, c.log);
        // An empty textStart requires that nothing at all is printed, not merely any text.
        if (c.textStart.isEmpty())
            EXPECT_TRUE(line.text.isEmpty()) << line.text.toStdString();
        else
            EXPECT_TRUE(line.text.startsWith(c.textStart)) << line.text.toStdString();
        EXPECT_FALSE(line.qtOption);
        // Only a refusal ends with the pointer to --help. Help and version text must not end with
        // it.
        EXPECT_EQ(line.text.endsWith("Try 'kvl --help' for more information.\n"), c.action == Action::Refuse);
    }
}

// Qt's own options are left for QApplication to take: the line is read again after.
TEST(CommandLineTest, QtsOwnOptionsAreLeftForQt)
{
    // Each list holds a Qt option, and in the last case an unknown option as well. The reading is
    // still a refusal with qtOption set, so the unknown option waits until the line is read again.
    for (const QStringList& arguments : {QStringList{"kvl", "-platform", "offscreen"},
                                         QStringList{"kvl", "-style", "fusion", "a.dlg"},
                                         QStringList{"kvl", "--bogus", "-reverse"}}) {
        const CommandLine line = ReadCommandLine(arguments);
        EXPECT_EQ(line.action, Action::Refuse) << arguments.join(' ').toStdString();
        EXPECT_TRUE(line.qtOption) << arguments.join(' ').toStdString();
    }
    // The name has to match a Qt option in full. An option that only begins like -platform is not
    // marked qtOption.
    const CommandLine line = ReadCommandLine({"kvl", "-platform-x"});
    EXPECT_EQ(line.action, Action::Refuse);
    EXPECT_FALSE(line.qtOption) << "an option of no one is refused at once, display or none";
}

TEST(CommandLineTest, TheHelpNamesTheLogArgumentAndTheOptions)
{
    // The help has to name the log argument, the menu path for opening a log, and both options it
    // documents.
    const QString help = ReadCommandLine({"kvl", "--help"}).text;
    for (const char* part : {"LOG", "File > Open", "--version", "--help"})
        EXPECT_TRUE(help.contains(part)) << part;
}

} // namespace
} // namespace kvl
