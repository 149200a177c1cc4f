#pragma once
// The program folder of a device benchmark, and a fresh log for each of its runs
// with the program state a download from the QX07 starts from.

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/folders/Folders.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/MDI_Rules.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace kvl::bench {

// A program folder in a temporary home, and scripted dialogs whose unexpected
// messages go to `hook`.
struct DeviceBenchHome {
    QTemporaryDir home;
    ScriptedDialogs dialogs;
    explicit DeviceBenchHome(ScriptedDialogs::FailureHook hook)
    {
        test::EnsureApplication();
        qputenv("KVL_HOME", home.path().toLocal8Bit());
        const QString error = LayOutProgramFolder();
        if (!error.isEmpty())
            std::fprintf(stderr, "program folder: %s\n", qPrintable(error));
        dialogs.SetFailureHook(std::move(hook));
        InstallDialogs(&dialogs);
    }
};

inline void FreshDeviceLog(const QString& path)
{
    gv = Global_Vars{};
    QFile::remove(path);
    test::MakeFreshLog(path);
    gv.DB = db::Database::Open(path);
    gv.DBIsOpen = true;
    gv.ModelName = QStringLiteral("QX07");
    gv.SelectedModel = QStringLiteral("QX07");
    gv.NewDiveLTD = 1;
    gv.BaseLTD = 1;
    gv.AddDiveMode = kAddDownload + kAddAfterLast;
}

} // namespace kvl::bench
