// The start with a log named on the command line: it is opened as File > Open opens
// it; a named log that is missing or refused is said so and the last log opens.
#include "tests/shell/MainFrmTest.h"

#include "people/PersonalFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogStore.h"
#include "shell/core/StateCodes.h"
#include "shell/core/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <functional>
#include <memory>

namespace kvl::test {
namespace {

class NamedLogStartTest : public MainFrmTest {
protected:
    // Other is a copy of the sample log; Garbage is filled below with bytes that are not a log.
    QString Other() const { return Logs() + "/Other.dlg"; }
    QString Garbage() const { return Logs() + "/Garbage.dlg"; }
};

TEST_F(NamedLogStartTest, TheNamedLogOpensAndARefusedOneLeavesTheLastLogToOpen)
{
    ASSERT_TRUE(QFile::copy(SampleLog(), Other()));
    WriteFile("Logs/Garbage.dlg", QByteArray(2048, '\x7f'));
    // Declared outside the cases so the lock taken in the last case is still held while the start
    // runs.
    std::unique_ptr<QLockFile> otherWindow;
    struct Case {
        const char* what;
        std::function<QString()> named;   // the argument, made ready
        std::function<QString()> said;    // the message shown; empty for none
        std::function<QString()> opened;  // the log open after the start
    };
    // Each field is a function so that setup such as changing folder or taking the lock happens in
    // order, inside the loop.
    const Case cases[] = {
        {"a log by its path", [&] { return Other(); }, [] { return QString(); }, [&] { return Other(); }},
        {"a log by a name relative to the working folder",
         [&] {
             QDir::setCurrent(Logs());
             return QStringLiteral("Other.dlg");
         },
         [] { return QString(); }, [&] { return Other(); }},
        {"a missing log", [&] { return Logs() + "/Gone.dlg"; },
         [&] { return "Could not find the data file \"" + Logs() + "/Gone.dlg\"."; }, [&] { return SampleLog(); }},
        {"a file that is not a log", [&] { return Garbage(); },
         [&] { return "\"" + Garbage() + "\" is damaged or is not a dive log, so it was not opened."; },
         [&] { return SampleLog(); }},
        {"a log open in another window",
         [&] {
             otherWindow = std::make_unique<QLockFile>(Other() + ".lock");
             // tryLock(0) does not wait; the lock must be free here or the case would test
             // nothing.
             EXPECT_TRUE(otherWindow->tryLock(0));
             return Other();
         },
         [&] { return "\"" + Other() + "\" is open in another KVL window, so it was not opened."; },
         [&] { return SampleLog(); }},
    };
    // Kept so the relative-name case's change of folder is undone after each case.
    const QString workingFolder = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset each case so a refused log falls back to the sample and the log opened by the case
        // before does not carry over.
        WriteKvlSetting("LastDiveLog", SampleLog());
        const QString named = c.named();
        const QString said = c.said();
        if (!said.isEmpty())
            dialogs.ExpectMsg(said);
        ASSERT_TRUE(MainFrm().MDIForm_Load(named));
        dialogs.VerifyAllUsed();
        if (!said.isEmpty()) {
            // Refusals are shown with the critical icon, checked only when a message was expected.
            EXPECT_EQ(LastPrompt().icon, MsgIcon::Critical);
        }
        EXPECT_EQ(gv.DB->Path(), c.opened());
        EXPECT_EQ(gv.LogFilePath, c.opened());
        EXPECT_EQ(ReadKvlSetting("LastDiveLog"), c.opened()) << "a refused log is not remembered";
        EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
        EXPECT_TRUE(MainFrm().SmartUI1->Items("LTD").Text().startsWith("#1 "));
        EXPECT_FALSE(MainFrm().ProgramEnded());
        QDir::setCurrent(workingFolder);
        // Each case needs a fresh main window and application state, as SetUp gives each test.
        DestroyMainFrm();
        gv = Global_Vars();
    }
}

} // namespace
} // namespace kvl::test
