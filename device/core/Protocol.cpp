// Interface discovery and test, the wake and identity handshake, sleep, the
// device clock and the page-read exchange.
#include "device/core/CommLink.h"

#include "device/core/FamilyA.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"

#include <algorithm>

namespace kvl {
namespace {

constexpr qint32 ServedModelId = 6774;
const QString ServedModelCode = QStringLiteral("QX07");

} // namespace

bool CommLink::VerifyUSBPort()
{
    m_.ComPortNumber = FindVavedaverPort();
    return !m_.ComPortNumber.isEmpty();
}

void CommLink::TestVavedaver()
{
    if (Link.PortIsOpen && port_)
        port_->Close();
    bool found = VerifyUSBPort();
    m_.PortCause.clear();
    if (found && !Link.PortIsOpen) {
        // An interface that is listed but cannot be opened is not found.
        found = port_ && port_->Open(m_.ComPortNumber);
        if (found) {
            Link.PortIsOpen = true;
            const bool pulse[] = {true, false, true};
            Delay(LinkTiming::LinePause);
            for (bool on : pulse) {
                port_->SetLineState(on);
                Delay(LinkTiming::LinePause);
            }
            Link.ReplyPending = true;
            Link.RxExpected = TestReplySize;
            Link.RxCount = 0;
            Link.ReplyDone = false;
            m_.TestReplyText.clear();
            m_.TimerStart = clock_.Now();
            const int command = gv.DeviceFamily == FamilyA::DeviceFamily ? CmdTestFamilyA : CmdTest;
            Link.CurrentCommand = command;
            Link.CmdBuffer[0] = command;
            SendBytes(1);
        } else {
            qCWarning(lcDevice) << "cannot open" << m_.ComPortNumber << (port_ ? port_->ErrorText() : QString());
            if (port_)
                m_.PortCause = PortRefusalText(port_->OpenRefusal(), m_.ComPortNumber, port_->ErrorText());
        }
    }
    m_.VavedaverFound = found;
    surface_.SetMessageColor(found ? MessageBlack : MessageRed);
    surface_.SetMessage(found ? QStringLiteral("USB Vavedaver FOUND.")
                              : WithCauseBeneath(QStringLiteral("USB Vavedaver NOT FOUND."), m_.PortCause));
}

void CommLink::SetWakeState(int command, int expected)
{
    Link.ReplyPending = true;
    Link.ExpectZ = true;
    Link.RxExpected = expected;
    Link.RxCount = 0;
    Link.ReplyDone = false;
    Link.ReplyBuffer.fill(0);
    Link.CurrentCommand = command;
    Link.CmdBuffer[0] = command;
}

QString CommLink::IdentityText() const
{
    QString text;
    for (int i = 1; i <= PageDataSize; ++i)
        text += QChar(Link.ReplyBuffer[size_t(i)]);
    return text;
}

bool CommLink::Qor_WakeUpRead()
{
    if (waiting_)
        return false;
    ScopedFlag waiting(waiting_);
    ShowStatus(QStringLiteral("Starting Handshake..."));
    lineFailed_ = false;
    const int command = WakeCommand();
    Link.DataSeen = true;
    // Late bytes of an earlier reply (the interface test's) must not pass for the identity.
    DiscardInput();
    SetWakeState(command, WakeReplySize);
    SendCommand(1);
    const WaitEnd end = WaitReply(LinkTiming::WakeWindow, [&] {
        SetWakeState(command, ShortWakeReplySize);
        SendCommand(1);
    });
    if (end == WaitEnd::Closed)
        return false;
    if (end == WaitEnd::TimedOut) {
        ShowStatus(QStringLiteral("Time Out."));
        return false;
    }
    m_.DeviceIDText = IdentityText().toUpper();
    if (!m_.DeviceIDText.contains(QLatin1String("TARQX07")) && !m_.DeviceIDText.contains(QLatin1String("VIZADOV"))) {
        Qor_Sleep();
        MsgBox(QStringLiteral("Invalid product or handshake failed."), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Error"));
        ShowStatus(QString());
        return false;
    }
    m_.DeviceModelText = ServedModelCode;
    m_.DeviceModelID = ServedModelId;
    if (GetModelNameLocal(ServedModelId).toUpper() != gv.SelectedModel.toUpper()) {
        MsgBox(QStringLiteral("This Radarar Edeze does not match with your pre-selected Radarar Edeze."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Warning"));
        Qor_Sleep();
        ShowStatus(QString());
        return false;
    }
    ShowStatus(QStringLiteral("Handshake Completed"));
    revisionSeen_ = Link.RxCount >= WakeReplySize ? IdentityRevision() : QString();
    revisionConfirmed_ = !revisionSeen_.isEmpty() && ConfirmRevision(command);
    gv.DCVersion = revisionConfirmed_ ? revisionSeen_ : QString();
    return true;
}

void CommLink::SendSleepFrame(int command)
{
    Link.CurrentCommand = command;
    Link.ReplyPending = false;
    Link.RxExpected = 0;
    Link.RxCount = 0;
    Link.AckReceived = false;
    Link.CmdBuffer[0] = command;
    SendCommand(1);
}

void CommLink::Qor_Sleep()
{
    SendSleepFrame(CmdSleep);
    Delay(LinkTiming::SleepPause);
    SendSleepFrame(Link.CurrentCommand);
}

void CommLink::SendKeepAwake()
{
    if (gv.DeviceFamily == FamilyA::DeviceFamily) {
        SendQuery();
        return;
    }
    Link.CurrentCommand = CmdKeepAwake;
    Link.CmdBuffer[0] = CmdKeepAwake;
    Link.CmdBuffer[1] = 0;
    Link.CmdBuffer[2] = 0;
    Link.ReplyPending = false;
    Link.RxExpected = 0;
    Link.RxCount = 0;
    Link.AckReceived = false;
    SendCommand(3);
}

void CommLink::Qor_SetDateTime()
{
    std::fill_n(Link.CmdBuffer.begin(), 21, 0);
    const std::vector<int> frame = ClockFrame(gv.DCDateText, gv.DCTimeText);
    Link.CurrentCommand = CmdSetClock;
    std::copy(frame.begin(), frame.end(), Link.CmdBuffer.begin());
    SendBytes(int(frame.size()));
}

void CommLink::SetPageReadState(int page)
{
    Link.ReplyPending = true;
    Link.RxExpected = PageReplySize;
    Link.RxCount = 0;
    Link.PackageCount = 0;
    Link.ReplyDone = false;
    Link.ExpectZ = true;
    Link.PackageOverlong = false;
    Link.CurrentCommand = CmdReadPage;
    const std::vector<int> frame = PageReadFrame(page);
    std::copy(frame.begin(), frame.end(), Link.CmdBuffer.begin());
}

void CommLink::ReadPage(int pageNo)
{
    SetPageReadState(pageNo);
    SendCommand(5);
}

void CommLink::SendPageRead(int page)
{
    if (gv.DeviceFamily == FamilyA::DeviceFamily)
        SendFamilyAPage(page);
    else
        ReadPage(page);
}

void CommLink::ReadPageAhead(int page)
{
    if (page < 0 || page > LastDevicePage || waiting_)
        return;
    ReadPage(page);
    pageAhead_ = page;
}

void CommLink::DropPageAhead(double window)
{
    if (pageAhead_ < 0)
        return;
    pageAhead_ = -1;
    m_.SendTime = clock_.Now();
    WaitReply(window, [] {}, LinkTiming::MaxResends - 1);
}

// A reply of exactly its 18 bytes stands on its sum. An over-long one may carry a
// duplicated or inserted byte that shifted its data and still met the sum, so it is
// taken only once an earlier over-long reply brought the same data.
bool CommLink::IsReplyVouchedFor(std::vector<PageDataBytes>& overlong) const
{
    if (!Link.PackageOverlong)
        return true;
    PageDataBytes data{};
    std::copy_n(Link.Package.begin() + 1, PageDataSize, data.begin());
    if (std::find(overlong.begin(), overlong.end(), data) != overlong.end())
        return true;
    overlong.push_back(data);
    qCInfo(lcDevice) << "over-long reply for a page; reading it again";
    return false;
}

PageReadResult CommLink::ReadPageExchange(int page, double window)
{
    if (page < 0 || page > LastDevicePage)
        return PageReadResult::TimedOut;
    if (m_.CloseRequested)
        return PageReadResult::Closed;
    if (pageAhead_ == page) {
        // Its reply may have waited in the port while the host was busy: the window starts now.
        pageAhead_ = -1;
        m_.SendTime = clock_.Now();
    } else {
        DropPageAhead(window);
        SendPageRead(page);
    }
    int checksumRetries = 0;
    int resendsSoFar = 0;
    std::vector<PageDataBytes> overlong;   // the data of over-long replies that passed the sum
    PageReadResult result = PageReadResult::Good;
    for (;;) {
        const WaitEnd end = WaitReply(window, [&] {
            lineFailed_ = true;   // no whole reply within its window: short, late or lost
            SendPageRead(page);
        }, resendsSoFar);
        if (end != WaitEnd::Done) {
            result = end == WaitEnd::Closed ? PageReadResult::Closed : PageReadResult::TimedOut;
            break;
        }
        const bool sumOk = !IsCheckSumError();
        lineFailed_ = lineFailed_ || !sumOk || Link.PackageOverlong;
        if (sumOk && IsReplyVouchedFor(overlong)) {
            StorePage(Link.RxBuffer, page, Link.Package);
            break;
        }
        if (++checksumRetries > LinkTiming::MaxChecksumRetries) {
            result = PageReadResult::ChecksumFailed;
            break;
        }
        SendPageRead(page);
        resendsSoFar = 1;
    }
    return result;
}

PageReadResult CommLink::ReadPageAgreed(int page, double window, const PageDataBytes* expected)
{
    PageReadResult result = ReadPageExchange(page, window);
    PageDataBytes last = PageData(Link.RxBuffer, page);
    for (int reads = 1; result == PageReadResult::Good; ++reads) {
        if (expected && last == *expected)
            break;
        if (reads == LinkTiming::MaxAgreementReads) {
            qCWarning(lcDevice) << "no two reads in a row of page" << page << "agree";
            return PageReadResult::ChecksumFailed;
        }
        result = ReadPageExchange(page, window);
        const PageDataBytes now = PageData(Link.RxBuffer, page);
        if (result == PageReadResult::Good && now == last)
            break;
        last = now;
    }
    return result;
}

PageReadResult CommLink::ReadPageJudged(int page, double window)
{
    return lineFailed_ ? ReadPageAgreed(page, window) : ReadPageExchange(page, window);
}

} // namespace kvl
