#pragma once
// What the device benchmarks share: dialogs that report any message instead of showing
// it, and a fresh log opened in gv.

#include "platform/dialogs/ScriptedDialogs.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <cstdio>

namespace kvl::bench {

// Installed while it lives; an unexpected message goes to the error output.
class ReportingDialogs : public ScriptedDialogs {
public:
    ReportingDialogs()
    {
        SetFailureHook([](const QString& f) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(f)); });
        InstallDialogs(this);
    }
};

// Makes a fresh log at path and opens it as gv.DB.
inline void OpenFreshLog(const QString& path)
{
    test::EnsureApplication();
    test::MakeFreshLog(path);
    gv.DB = db::Database::Open(path);
}

} // namespace kvl::bench
