// The unit's firmware revision: read from its identity reply, and kept only once
// a second reply, the log's record of the unit or a fresh wake confirms it.
#include "device/core/CommLink.h"

#include "device/core/TransferMode.h"
#include "platform/db/Db.h"
#include "settings/core/SettingsImage.h"
#include "settings/core/SettingsRecords.h"
#include "shell/core/Global_Vars.h"

#include <QStringList>

namespace kvl {
namespace {

// The revision the log holds for the unit; empty for none.
QString StoredRevision(qint32 serial)
{
    try {
        const auto row = settings::ReadSettingsRow(LogDB(), {gv.SelectedModelID, serial});
        return row ? settings::ValueOf(*row, QStringLiteral("FIRMWAREREV")).ToString() : QString();
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "reading the unit's firmware revision failed:" << e.Message();
        return QString();
    }
}

} // namespace

int CommLink::WakeCommand()
{
    return gv.CommMode == WriteSettingsMode ? CmdWakeForWrite : CmdWake;
}

QString CommLink::IdentityRevision() const
{
    const QStringList tokens = IdentityText().toUpper().split(QLatin1Char(' '));
    return tokens.size() >= 3 ? tokens[1].right(2).leftJustified(2, QLatin1Char(' ')) : QStringLiteral("1A");
}

bool CommLink::WakeAgain(int command)
{
    SetWakeState(command, WakeReplySize);
    SendCommand(1);
    WaitFor(LinkTiming::WakeWindow, [this] { return Link.RxCount >= ShortWakeReplySize; });
    if (Link.RxCount >= ShortWakeReplySize && Link.RxCount < WakeReplySize) {
        const double shortAt = clock_.Now() - m_.SendTime;
        WaitFor(shortAt + LinkTiming::WakeTailWait, [this] { return Link.RxCount >= WakeReplySize; });
    }
    const bool whole = Link.RxCount >= WakeReplySize;
    Link.ReplyPending = false;
    Link.CurrentCommand = CmdIdle;
    return whole;
}

bool CommLink::ConfirmRevision(int command)
{
    for (int wakes = 1; wakes < LinkTiming::MaxAgreementReads; ++wakes) {
        if (!WakeAgain(command))
            return false;
        const QString again = IdentityRevision();
        if (again == revisionSeen_)
            return true;
        revisionSeen_ = again;
    }
    return false;
}

QString CommLink::RevisionOfFreshWake()
{
    Qor_Sleep();
    const int command = WakeCommand();
    SetWakeState(command, WakeReplySize);
    SendCommand(1);
    const WaitEnd end = WaitReply(LinkTiming::WakeWindow, [&] {
        SetWakeState(command, WakeReplySize);
        SendCommand(1);
    });
    return end == WaitEnd::Done && Link.RxCount >= WakeReplySize ? IdentityRevision() : QString();
}

void CommLink::SettleFirmwareRevision()
{
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    if (!revisionConfirmed_) {
        const qint32 serial = SerialNoOf(Link.RxBuffer);
        const QString stored = StoredRevision(serial);
        revisionConfirmed_ = !revisionSeen_.isEmpty() && !m_.CloseRequested &&
                             (revisionSeen_ == stored || RevisionOfFreshWake() == revisionSeen_);
        if (!revisionConfirmed_) {
            qCWarning(lcDevice).noquote() << "the firmware revision" << (revisionSeen_.isEmpty() ? "(not read whole)" : revisionSeen_)
                                          << "of unit" << serial << "could not be confirmed and is not stored; the log keeps"
                                          << (stored.isEmpty() ? "none" : stored);
            gv.DCVersion = stored;
            return;
        }
    }
    gv.DCVersion = revisionSeen_;
}

} // namespace kvl
