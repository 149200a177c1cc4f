#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/qt/QtDialogs.h"
#include "platform/db/Db.h"
#include "platform/folders/Folders.h"
#include "platform/runtime/Logging.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/CommandLine.h"
#include "shell/core/LogCheck.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

void ShowUnexpectedError(const std::exception& error)
{
    // A read of the log that a form's own command left unhandled names the log, as every road does.
    if (dynamic_cast<const kvl::db::DbError*>(&error)) {
        kvl::SayReadFailure(error);
        return;
    }
    kvl::MsgBox(kvl::db::ExplainFailure(kvlUi(), error, "a command"), kvl::MsgButtons::OK,
                kvl::MsgIcon::Critical, "Error");
}

// The last safety net: an error that no command handled is shown, and the program
// goes on instead of ending without a word.
class KvlApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowUnexpectedError(error);
        }
        return false;
    }
};

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Prints what the command line asked for and gives the exit code, or -1 to run.
int AnswerCommandLine(const kvl::CommandLine& line)
{
    using Action = kvl::CommandLine::Action;
    if (line.action == Action::Run)
        return -1;
    const QByteArray text = line.text.toLocal8Bit();
    std::fputs(text.constData(), line.action == Action::Refuse ? stderr : stdout);
    return line.action == Action::Refuse ? 2 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral("KVL"));
    // What needs no display is answered before the application starts; a line with Qt's
    // own options (-platform, -style, ...) is read again once Qt has taken them.
    const kvl::CommandLine early = kvl::ReadCommandLine(ArgumentsOf(argc, argv));
    if (!early.qtOption)
        if (const int code = AnswerCommandLine(early); code >= 0)
            return code;
    KvlApplication app(argc, argv);
    const kvl::CommandLine line = kvl::ReadCommandLine(QApplication::arguments());
    if (const int code = AnswerCommandLine(line); code >= 0)
        return code;
    kvl::QtDialogs qtDialogs;
    kvl::SetDefaultDialogs(&qtDialogs);
    kvl::InstallQtPortLister();

    const QString error = kvl::LayOutProgramFolder();
    if (!error.isEmpty()) {
        kvl::MsgBox(error, kvl::MsgButtons::OK, kvl::MsgIcon::Critical);
        return 1;
    }

    kvl::MDI_MainFrm& window = kvl::MainFrm();
    try {
        if (!window.MDIForm_Load(line.log))
            return 0;
    } catch (const std::exception& failure) {
        ShowUnexpectedError(failure);
        return 1;
    }
    window.showMaximized();
    return app.exec();
}
