// Interface discovery and test, the wake and identity handshake, sleep, the
// device clock and the page-read exchange.
#include "device/core/CommLink.h"

#include "device/core/FamilyA.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"

#include <algorithm>
#include <optional>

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

QString ModelNamed(const QString& identity)
{
    for (const char* model : {"TARQX07", "VIZADOV"})
        if (identity.contains(QLatin1String(model)))
            return QLatin1String(model);
    return {};
}

bool CommLink::Qor_WakeUpRead()
{
    if (waiting_)
        return false;
    ScopedFlag waiting(waiting_);
    ShowStatus(QStringLiteral("Starting Handshake..."));
    lineFailed_ = false;
    otherUnit_ = false;
    unitRefused_ = false;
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
    // A reply garbled on the line is asked for again; a product named twice alike is refused.
    if (ModelNamed(m_.DeviceIDText).isEmpty() && !WakeUntilKnownModel(command)) {
        if (m_.CloseRequested)
            return false;
        Qor_Sleep();
        MsgBox(QStringLiteral("Invalid product or handshake failed."), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Error"));
        ShowStatus(QString());
        return false;
    }
    modelWoken_ = ModelNamed(m_.DeviceIDText);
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
    const UnitCheck check = revisionSeen_.isEmpty() ? UnitCheck::Unconfirmed : ConfirmRevision(command);
    if (m_.CloseRequested)
        return false;
    if (check == UnitCheck::OtherUnit) {
        RefuseOtherUnit();
        return false;
    }
    revisionConfirmed_ = check == UnitCheck::Confirmed;
    gv.DCVersion = revisionConfirmed_ ? revisionSeen_ : QString();
    return true;
}

void CommLink::RefuseOtherUnit()
{
    qCWarning(lcDevice) << "another unit answered a wake after the first";
    unitRefused_ = true;
    Qor_Sleep();
    MsgBox(QString::fromLatin1(OtherUnitText), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
    ShowStatus(QString());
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

CommLink::WaitEnd CommLink::WaitPageReply(double window)
{
    for (;;) {
        if (m_.CloseRequested)
            return WaitEnd::Closed;
        if (Link.ReplyDone)
            return WaitEnd::Done;
        if (!Link.PortIsOpen)
            return WaitEnd::TimedOut;
        double until = m_.SendTime + window;
        if (pageBytesSeen_)
            until = std::min(until, lastByteAt_ + LinkTiming::StoppedReplyGap);
        const double now = clock_.Now();
        if (now >= until)
            return WaitEnd::TimedOut;
        clock_.Wait(until - now);
    }
}

CommLink::PageTry CommLink::TryPageRead(int page, double window, bool again)
{
    pageBytesSeen_ = false;
    if (!again && pageAhead_ == page) {
        // Its reply may have waited in the port while the host was busy: the window starts now.
        pageAhead_ = -1;
        m_.SendTime = clock_.Now();
    } else {
        DropPageAhead(window);
        SendPageRead(page);
    }
    switch (WaitPageReply(window)) {
    case WaitEnd::Closed:
        return PageTry::Closed;
    case WaitEnd::TimedOut:
        return pageBytesSeen_ ? PageTry::Damaged : PageTry::Silent;
    case WaitEnd::Done:
        break;
    }
    if (IsCheckSumError())
        return PageTry::Damaged;
    return Link.PackageOverlong ? PageTry::Overlong : PageTry::Whole;
}

// A read frame hit on the line may reach the unit as another command (a page
// number of 0x98 followed by 0x00 is a sleep), or the unit may have slept: it is
// woken again, as the transfer woke it, and must be the unit woken first: the
// same model, and page 0 with the same serial once it was read. False when
// another unit answered. The first family needs no wake.
bool CommLink::Rewake()
{
    if (gv.DeviceFamily == FamilyA::DeviceFamily || rewaking_)
        return true;
    ScopedFlag rewaking(rewaking_);
    qCInfo(lcDevice) << "no reply to a page read" << LinkTiming::SilencesBeforeRewake << "times in a row; waking the unit again";
    const qint32 serial = SerialNoOf(Link.RxBuffer);
    WakeAgain(WakeCommand());
    if (Link.RxCount < ShortWakeReplySize)
        return true;   // no reply to judge: the page's tries go on
    const QString model = ModelNamed(IdentityText().toUpper());
    if (!model.isEmpty() && model != modelWoken_)
        return false;
    return serial == 0 || !OtherSerialAnswers(serial);
}

// A reply of exactly its 18 bytes whose sum holds is taken on its own while the
// line has been clean. Once a reply failed its sum, stopped, came long or late, the
// page (this one included) is taken only when two replies in a row that met their
// sum agree (a reply that failed it or none between them does not part them):
// flips that cancel in the sum, or a byte doubled ahead of it, do not come twice alike.
PageReadResult CommLink::ReadPageTried(int page, double window, bool agree, const PageDataBytes* expected)
{
    if (page < 0 || page > LastDevicePage)
        return PageReadResult::TimedOut;
    if (m_.CloseRequested)
        return PageReadResult::Closed;
    agree = agree || lineFailed_;
    std::optional<PageDataBytes> last;   // the data of the last reply that met its sum
    bool answered = false;
    int silences = 0;   // in a row
    for (int reads = 0, tries = 0; reads < LinkTiming::MaxAgreementReads && tries < LinkTiming::PageReadTries;) {
        const PageTry end = TryPageRead(page, window, reads + tries > 0);
        if (end == PageTry::Closed)
            return PageReadResult::Closed;
        if (!Link.PortIsOpen)
            return PageReadResult::TimedOut;
        answered = answered || end != PageTry::Silent;
        silences = end == PageTry::Silent ? silences + 1 : 0;
        if (silences == LinkTiming::SilencesBeforeRewake && !Rewake()) {
            RefuseOtherUnit();
            RequestClose();
            surface_.RequestClose();
            return PageReadResult::Closed;
        }
        if (end != PageTry::Whole) {
            lineFailed_ = true;
            agree = true;
        }
        if (end != PageTry::Whole && end != PageTry::Overlong) {
            ++tries;
            continue;
        }
        PageDataBytes data{};
        std::copy_n(Link.Package.begin() + 1, PageDataSize, data.begin());
        if (!agree || (expected && data == *expected) || last == data) {
            StorePage(Link.RxBuffer, page, Link.Package);
            return PageReadResult::Good;
        }
        last = data;
        ++reads;
        tries = 0;
    }
    qCWarning(lcDevice) << "page" << page << "could not be read: no reply that met its sum in" << LinkTiming::PageReadTries
                        << "tries, or no two in a row agreed";
    return answered ? PageReadResult::ChecksumFailed : PageReadResult::TimedOut;
}

PageReadResult CommLink::ReadPageAgreed(int page, double window, const PageDataBytes* expected)
{
    return ReadPageTried(page, window, true, expected);
}

PageReadResult CommLink::ReadPageJudged(int page, double window)
{
    return ReadPageTried(page, window, false, nullptr);
}

} // namespace kvl
