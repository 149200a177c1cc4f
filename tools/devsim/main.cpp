// devsim: a dive computer on a pseudo-terminal.
//
//   devsim [--pace] [--idle SECONDS] [--fault KIND:KEY=VALUE]... [--dump FILE] [--frames FILE] [--stdin-eof] FIXTURE.json
//
// The first line of its output is the pseudo-terminal's path; point KVL at it
// with KVL_PORT. It serves until SIGTERM or SIGINT (or, with --stdin-eof, until
// its standard input closes), then writes its memory to the dump file and the
// frames it took to the frames file.

#include "tools/devsim/PtyServer.h"
#include "tools/devsim/sim/Fixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Loads the fixture into a Device, applies the idle time and faults, and serves on a
// pseudo-terminal. Once Serve returns, it writes the frames and dump files. It exits with 2 on bad
// arguments, a bad fixture or a bad fault, and with 1 when the terminal or an output file fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated dive computer on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("fixture"), QStringLiteral("The device's contents (JSON)."));
    const QCommandLineOption pace(QStringLiteral("pace"), QStringLiteral("Pace both directions at 960 bytes/s."));
    const QCommandLineOption idle(QStringLiteral("idle"), QStringLiteral("Seconds without a frame until the device sleeps."),
                                  QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("A fault to inject (repeatable), e.g. noreply:page=70,count=3."),
                                   QStringLiteral("kind:key=value"));
    const QCommandLineOption dump(QStringLiteral("dump"), QStringLiteral("Write the memory (65536 bytes) here on exit."),
                                  QStringLiteral("file"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("Write the frames taken here on exit, one a line: seconds, command, page."),
                                    QStringLiteral("file"));
    const QCommandLineOption stdinEof(QStringLiteral("stdin-eof"), QStringLiteral("End when standard input closes."));
    parser.addOptions({pace, idle, fault, dump, frames, stdinEof});
    // process ends the program on --help or on an option it does not know.
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    devsim::Device device;
    QString error;
    if (!devsim::LoadFixture(parser.positionalArguments().first(), device, nullptr, &error)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
        return 2;
    }
    // Defaults to 60; text that is not a number gives 0.
    device.idleSeconds = parser.value(idle).toDouble();
    // Faults are added in the order given. The first bad one ends the program before any terminal
    // opens.
    for (const QString& text : parser.values(fault)) {
        devsim::Fault f;
        if (!devsim::ParseFault(text, f, &error)) {
            std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
            return 2;
        }
        device.AddFault(f);
    }

    // Installed before the server starts, so a stop during Serve is followed by the file writing
    // below.
    devsim::InstallStopHandlers();
    devsim::PtyServer server(device, parser.isSet(pace));
    if (!server.Start(&error)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
        return 1;
    }
    // Flushed at once: stdout to a pipe is buffered, so a reading process would otherwise not get
    // the path yet.
    std::printf("%s\n", qPrintable(server.SlavePath()));
    std::fflush(stdout);
    server.Serve(parser.isSet(stdinEof));

    // Frames are written before the dump, so a failure here returns 1 with no dump written.
    if (parser.isSet(frames)) {
        QFile out(parser.value(frames));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
            std::fprintf(stderr, "devsim: cannot write %s\n", qPrintable(parser.value(frames)));
            return 1;
        }
        // One line a frame: the time with three decimals, the command as two lowercase hex digits,
        // then the page. For example, 1.5, 0x1f and 70 give "1.500 0x1f 70".
        for (const devsim::FrameRecord& f : device.Frames())
            out.write(QStringLiteral("%1 0x%2 %3\n").arg(f.time, 0, 'f', 3).arg(f.command(), 2, 16, QLatin1Char('0')).arg(f.page()).toLatin1());
    }
    if (parser.isSet(dump)) {
        QFile out(parser.value(dump));
        // A short write fails the same way as a failed open.
        if (!out.open(QIODevice::WriteOnly) || out.write(device.Dump()) != device.Dump().size()) {
            std::fprintf(stderr, "devsim: cannot write %s\n", qPrintable(parser.value(dump)));
            return 1;
        }
    }
    return 0;
}
