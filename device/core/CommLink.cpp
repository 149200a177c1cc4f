// The link layer: sending frames, the receive handler, the package check and the
// waits.
#include "device/core/CommLink.h"

#include "device/core/FamilyA.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "shell/core/Global_Vars.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace kvl {

// Carries bytes between the serial port and the transfer routines. SetPort connects the port's
// signals to the receive handler, which joins input held during a pause and hands it to the
// receive routine of the unit's family. ShowQorData fills the reply state in Link according to the
// command under way and wakes the clock when a reply ends. WaitFor and WaitReply yield to the
// clock until that state, Close, a closed port or the time since SendTime ends them, so each send
// must set SendTime first.
Q_LOGGING_CATEGORY(lcDevice, "kvl.device")

CommLink::CommLink(CommMembers& members, CommSurface& surface, LinkClock& clock, QObject* parent)
    : QObject(parent), m_(members), surface_(surface), clock_(clock)
{
}

void CommLink::SetPort(SerialPort* port)
{
    // Drops the old port's connections so its signals stop reaching this link.
    if (port_)
        disconnect(port_, nullptr, this, nullptr);
    port_ = port;
    if (!port_)
        return;
    connect(port_, &SerialPort::DataReceived, this, &CommLink::MSComm1_DataReceived);
    connect(port_, &SerialPort::PortOpened, this, &CommLink::MSComm1_PortOpened);
    connect(port_, &SerialPort::PortClosed, this, &CommLink::MSComm1_PortClosed);
}

void CommLink::SendBytes(int count)
{
    // With no command under way nothing is sent at all.
    if (Link.CurrentCommand == CmdIdle)
        return;
    Link.MarkerSeen = false;
    // Clamping means a negative count sends only the trailing zero byte; a count of 3 sends four
    // bytes, the last one zero.
    count = std::clamp(count, 0, CmdBufferSize);
    QByteArray frame(count + 1, '\0');
    for (int i = 0; i < count; ++i)
        frame[i] = char(Link.CmdBuffer[size_t(i)] & 0xFF);
    if (port_ && port_->IsOpen())
        port_->Write(frame);
}

void CommLink::SendCommand(int count)
{
    // A read sent ahead is forgotten because this frame's reply is the one that comes next.
    pageAhead_ = -1;   // any later frame changes the reply awaited
    m_.SendTime = clock_.Now();
    SendBytes(count);
}

// The window answers during the pause, but what the device sends meanwhile is taken
// only after it, at the next turn of the event loop, as the port would hand it on.
void CommLink::Delay(double seconds)
{
    // In a nested pause the outer one already holds the input, so this one only waits.
    if (pausing_) {
        clock_.Delay(seconds);
        return;
    }
    {
        ScopedFlag pausing(pausing_);
        clock_.Delay(seconds);
    }
    // Input held during the pause is replayed on a later event-loop turn with empty data, which
    // the handler joins to the held bytes. The inner check skips the replay if a new pause began
    // or a discard emptied the input.
    if (!held_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (!pausing_ && !held_.isEmpty())
                MSComm1_DataReceived({});
        });
}

void CommLink::DiscardInput()
{
    held_.clear();
    if (port_)
        port_->DiscardInput();
}

void CommLink::ClearPackage()
{
    std::fill_n(Link.RxBuffer.begin(), ClearedImageBytes, quint8(0));
}

bool CommLink::IsCheckSumError()
{
    if (PageReplyChecksumOk(Link.Package))
        return false;
    // The pause lets the rest of a damaged reply arrive so that it can be dropped.
    Delay(LinkTiming::ChecksumPause);
    return true;
}

void CommLink::StoreReplyByte(int index, quint8 byte)
{
    // An index outside ReplyBuffer is dropped without notice.
    if (index >= 0 && index < ReplyBufferSize)
        Link.ReplyBuffer[size_t(index)] = byte;
}

void CommLink::CompleteReply()
{
    Link.ReplyPending = false;
    // Going back to CmdIdle makes later input ignored and blocks SendBytes until a new command is
    // set.
    Link.CurrentCommand = CmdIdle;
    Link.ReplyDone = true;
    clock_.Wake();
}

bool CommLink::CollectPageReply(const QByteArray& data)
{
    // A wait for the reply measures the gap after these bytes from now on.
    pageBytesSeen_ = true;
    lastByteAt_ = clock_.Now();
    clock_.Wake();
    if (Link.ExpectZ) {
        // While ExpectZ holds, a reply must open with PageLead. A first chunk that starts
        // otherwise is ignored whole.
        if (Link.PackageCount == 0 && quint8(data[0]) != PageLead)
            return false;
        Link.ExpectZ = false;
    }
    qsizetype taken = 0;
    for (; taken < data.size() && Link.PackageCount < PageReplySize; ++taken)
        Link.Package[size_t(Link.PackageCount++)] = quint8(data[taken]);
    if (Link.PackageCount < PageReplySize)
        return false;
    // The reply is marked overlong when bytes remained in this chunk or the port still has input
    // waiting.
    Link.PackageOverlong = taken < data.size() || (port_ && port_->InputWaiting());
    return true;
}

void CommLink::ShowQorData(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    switch (Link.CurrentCommand) {
    case CmdReadPage:
        if (CollectPageReply(data)) {
            CompleteReply();
            DiscardInput();
        }
        break;
    case CmdWritePage:
        StoreReplyByte(0, quint8(data[0]));
        // A page write counts as acknowledged only when the first byte is PageLead.
        if (quint8(data[0]) == PageLead) {
            Link.AckReceived = true;
            clock_.Wake();
            DiscardInput();
        }
        break;
    case CmdTest:
        Link.DataSeen = true;
        for (char c : data) {
            m_.TestReplyText += QChar(quint8(c));
            ++Link.RxCount;
        }
        // Any byte at all ends a test reply.
        if (Link.RxCount > 0) {
            Link.ReplyPending = false;
            Link.ReplyDone = true;
            clock_.Wake();
        }
        break;
    case CmdWake:
    case CmdWakeForWrite:
        Link.DataSeen = true;
        for (char c : data)
            StoreReplyByte(Link.RxCount++, quint8(c));
        if (Link.RxCount >= Link.RxExpected)
            CompleteReply();
        break;
    case CmdKeepAwake:
        Link.DataSeen = true;
        // Each chunk's first byte is skipped, so storing starts at index 1.
        for (int i = 1; i < data.size(); ++i) {
            StoreReplyByte(i, quint8(data[i]));
            ++Link.RxCount;
        }
        if (Link.RxCount >= KeepAwakeReplySize)
            CompleteReply();
        break;
    case CmdSleepAlt:
    case CmdSleep:
        // A sleep reply is marked done on any data, but the command is left set.
        Link.ReplyDone = true;
        break;
    default:
        break;
    }
}

void CommLink::MSComm1_DataReceived(const QByteArray& data)
{
    // During a pause input is only stored, to be handled after it.
    if (pausing_) {
        held_ += data;
        return;
    }
    const QByteArray chunk = std::exchange(held_, {}) + data;
    if (gv.DeviceFamily == FamilyA::DeviceFamily)
        ShowData(chunk);
    else
        ShowQorData(chunk);
}

void CommLink::MSComm1_PortOpened()
{
    Link.PortIsOpen = true;
}

void CommLink::MSComm1_PortClosed()
{
    Link.PortIsOpen = false;
    qCInfo(lcDevice) << "port closed";
    clock_.Wake();
}

void CommLink::RequestClose()
{
    m_.CloseRequested = true;
    clock_.Wake();
}

bool CommLink::WaitUntil(double seconds, const std::function<bool()>& done)
{
    // A nested wait is refused and returns false without checking done.
    if (waiting_)
        return false;
    ScopedFlag waiting(waiting_);
    return WaitFor(seconds, done);
}

bool CommLink::WaitFor(double seconds, const std::function<bool()>& done)
{
    for (;;) {
        if (done() || m_.CloseRequested || !Link.PortIsOpen)
            break;
        const double elapsed = clock_.Now() - m_.SendTime;
        if (elapsed > seconds)
            break;
        clock_.Wait(seconds - elapsed);
    }
    // The result is done() checked again, so the wait still returns true when a time-out or Close
    // arrives once the condition already holds.
    return done();
}

CommLink::WaitEnd CommLink::WaitReply(double window, const std::function<void()>& resend, int resends)
{
    for (;;) {
        if (m_.CloseRequested)
            return WaitEnd::Closed;
        if (Link.ReplyDone)
            return WaitEnd::Done;
        // A pulled cable ends the wait as a time-out.
        if (resends >= LinkTiming::MaxResends || !Link.PortIsOpen)
            return WaitEnd::TimedOut;
        const double elapsed = clock_.Now() - m_.SendTime;
        // Inside the window the loop waits out the rest of it. Past the window it resends and
        // counts the resend. If resend does not renew SendTime, the next pass finds the window
        // over again and resends at once.
        if (elapsed <= window) {
            clock_.Wait(window - elapsed);
            continue;
        }
        resend();
        ++resends;
    }
}

void CommLink::MessageError(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
}

} // namespace kvl
