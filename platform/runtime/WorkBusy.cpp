/*
 * Keeps a stack of busy scopes: each BusyScope pushes itself when made and removes itself when
 * destroyed, and Busy answers from the innermost one, meaning whether any scope is open, its word,
 * and its windows still alive. Windows are held by QPointer, so destroyed ones drop out of
 * LiveWindows.
 */
#include "platform/runtime/WorkBusy.h"

#include <algorithm>

namespace kvl {

namespace {

// Innermost last; the main thread's only.
std::vector<BusyScope*>& Scopes()
{
    static std::vector<BusyScope*> scopes;
    return scopes;
}

} // namespace

BusyScope::BusyScope(QString word, QObject* window) : word_(std::move(word))
{
    SetWindow(window);
    Scopes().push_back(this);
}

BusyScope::~BusyScope()
{
    // Erasing by value, not popping the last, removes only this scope even when scopes end out of
    // order.
    std::erase(Scopes(), this);
}

void BusyScope::SetWindow(QObject* window)
{
    if (window)
        windows_.emplace_back(window);
}

bool Busy::Now()
{
    return !Scopes().empty();
}

QString Busy::Word()
{
    return Scopes().empty() ? QString() : Scopes().back()->word_;
}

std::vector<QObject*> Busy::LiveWindows()
{
    std::vector<QObject*> live;
    if (!Scopes().empty())
        for (const QPointer<QObject>& window : Scopes().back()->windows_)
            if (window)
                live.push_back(window);
    return live;
}

void Busy::AddLiveWindow(QObject* window)
{
    if (Scopes().empty() || !window)
        return;
    auto& windows = Scopes().back()->windows_;
    // Skips a window already held, so it is listed once.
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.emplace_back(window);
}

} // namespace kvl
