// The unit's firmware revision: read from its identity reply, and kept only once
// a second reply, the log's record of the unit or a fresh wake confirms it. The
// wakes after the first also check that the unit woken first still answers.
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

bool CommLink::WakeUntilKnownModel(int command)
{
    QString last = m_.DeviceIDText;
    for (int wakes = 1; wakes < LinkTiming::MaxAgreementReads && !m_.CloseRequested; ++wakes) {
        WakeAgain(command);
        if (Link.RxCount < ShortWakeReplySize)
            continue;
        const QString text = IdentityText().toUpper();
        if (!ModelNamed(text).isEmpty()) {
            m_.DeviceIDText = text;
            return true;
        }
        if (text == last)
            return false;
        last = text;
    }
    return false;
}

// A reply that names another model once may have been hit on the line; twice in a
// row, another unit answers. The identity reply carries no serial: page 0 tells
// that once the log is read (OtherSerialAnswers).
CommLink::UnitCheck CommLink::ConfirmRevision(int command)
{
    QString otherModel;   // the other model the last reply named
    for (int wakes = 1; wakes < LinkTiming::MaxAgreementReads; ++wakes) {
        if (!WakeAgain(command))
            return UnitCheck::Unconfirmed;
        const QString text = IdentityText().toUpper();
        const QString model = ModelNamed(text);
        if (model != modelWoken_) {
            const QString named = model.isEmpty() ? text.section(QLatin1Char(' '), 0, 0) : model;
            if (named == otherModel)
                return UnitCheck::OtherUnit;
            otherModel = named;
            continue;
        }
        otherModel.clear();
        const QString again = IdentityRevision();
        if (again == revisionSeen_)
            return UnitCheck::Confirmed;
        revisionSeen_ = again;
    }
    return UnitCheck::Unconfirmed;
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
    if (end != WaitEnd::Done)
        return {};
    // Another accepted model cannot come of a line's damage; a garbled one proves nothing.
    const QString model = ModelNamed(IdentityText().toUpper());
    otherUnit_ = !model.isEmpty() && model != modelWoken_;
    return Link.RxCount >= WakeReplySize ? IdentityRevision() : QString();
}

bool CommLink::OtherSerialAnswers(qint32 serial)
{
    return ReadPageAgreed(DevicePage::Identity, LinkTiming::LogWindow) == PageReadResult::Good &&
           SerialNoOf(Link.RxBuffer) != serial;
}

bool CommLink::SettleFirmwareRevision()
{
    if (waiting_)
        return true;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    if (!revisionConfirmed_) {
        const qint32 serial = SerialNoOf(Link.RxBuffer);
        const QString stored = StoredRevision(serial);
        if (!revisionSeen_.isEmpty() && !m_.CloseRequested) {
            revisionConfirmed_ = revisionSeen_ == stored;
            if (!revisionConfirmed_) {
                revisionConfirmed_ = RevisionOfFreshWake() == revisionSeen_;
                if (!m_.CloseRequested && (otherUnit_ || OtherSerialAnswers(serial))) {
                    revisionConfirmed_ = false;
                    RefuseOtherUnit();
                    return false;
                }
            }
        }
        if (!revisionConfirmed_) {
            qCWarning(lcDevice).noquote() << "the firmware revision" << (revisionSeen_.isEmpty() ? "(not read whole)" : revisionSeen_)
                                          << "of unit" << serial << "could not be confirmed and is not stored; the log keeps"
                                          << (stored.isEmpty() ? "none" : stored) << "and new dives get none";
            gv.DCVersion = stored;
            return true;
        }
    }
    gv.DCVersion = revisionSeen_;
    return true;
}

} // namespace kvl
