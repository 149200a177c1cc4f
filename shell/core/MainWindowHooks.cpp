/*
 * Keeps a pointer to the installed hooks and falls back to the do-nothing defaults while none is
 * installed.
 */
#include "shell/core/MainWindowHooks.h"

namespace kvl {

namespace {
MainWindowHooks defaultHooks;
MainWindowHooks* installedHooks = nullptr;
} // namespace

MainWindowHooks& CurrentMainWindowHooks()
{
    return installedHooks ? *installedHooks : defaultHooks;
}

void InstallMainWindowHooks(MainWindowHooks* hooks)
{
    installedHooks = hooks;
}

} // namespace kvl
