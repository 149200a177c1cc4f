/*
 * Turns the cause of a failed port open into the text shown beneath the not-found message. It
 * names the port's path and, for a permission refusal, a usermod command built from the port's
 * group and this process's effective account, both read from the system. For any other failure it
 * gives the system's own error words.
 */
#include "platform/serial/PortRefusal.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace kvl {
namespace {

// The group a serial port belongs to on this system; "dialout" where it cannot be told
// or where only root may use it.
QString PortGroup(const QString& path)
{
    const QString group = QFileInfo(path).group();
    // For example, a port whose group cannot be read, or one owned by root, yields dialout.
    return group.isEmpty() || group == QLatin1String("root") ? QStringLiteral("dialout") : group;
}

QString AccountName()
{
    // getpwuid returns null for an effective uid with no account entry; the literal $USER is then
    // left for the shell to expand when the command is run.
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return QStringLiteral("$USER");
}

} // namespace

QString PortRefusalText(PortRefusal cause, const QString& path, const QString& systemText)
{
    switch (cause) {
    case PortRefusal::None:
        return {};
    case PortRefusal::PermissionDenied:
        return QStringLiteral("The cable's port %1 was found, but this account may not use it (permission denied).\n"
                              "Install the KVL package, whose rule gives the person at this computer the cable, "
                              "and plug the cable in again; or run \"sudo usermod -aG %2 %3\" and log in again.")
            .arg(path, PortGroup(path), AccountName());
    case PortRefusal::InUse:
        return QStringLiteral("The cable's port %1 was found, but another program is using it. "
                              "Close that program and click Test.")
            .arg(path);
    // Other, and any value outside the enum, falls through to the system's own words.
    case PortRefusal::Other:
        break;
    }
    return QStringLiteral("The cable's port %1 was found, but it could not be opened: %2").arg(path, systemText);
}

QString WithCauseBeneath(const QString& message, const QString& cause)
{
    // An empty cause, such as None's text, leaves the message as it is, with no blank line added.
    return cause.isEmpty() ? message : message + u'\n' + cause;
}

} // namespace kvl
