#pragma once
// Why the interface's port could not be opened, and what the diver reads about it.

#include <QString>

namespace kvl {

enum class PortRefusal {
    None,              // it opened, or no open was tried
    PermissionDenied,  // this account may not open it
    InUse,             // another program has it open or holds its lock
    Other,             // any other failure: the system's own words tell it
};

// The cause and remedy shown beneath "USB Vavedaver NOT FOUND.": the port's path, and
// for a port this account may not open, the package's rule or joining the port's group
// (named by the port's own group, else "dialout"); for any other failure, systemText.
// Empty for PortRefusal::None.
QString PortRefusalText(PortRefusal cause, const QString& path, const QString& systemText);

// The message with the cause on the line beneath it, when there is one.
QString WithCauseBeneath(const QString& message, const QString& cause);

} // namespace kvl
