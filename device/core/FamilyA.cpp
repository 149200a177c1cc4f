// The first device family: frames, clock registers, decoding, its receive
// handler and its routines.
#include "device/core/FamilyA.h"

#include "device/core/CommLink.h"
#include "device/core/TransferMode.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "shell/core/Global_Vars.h"

namespace kvl {

// Address in the high nibble, data added below it: address 3, data 7 gives 0x37. SendRegister
// masks the data to its low four bits.
std::vector<int> Write256RamFrame(int address, int data)
{
    return {CmdARegister, RegWriteRam, ((address * 16) & 0xF0) + (data & 0xFF)};
}

std::vector<int> WriteClockFrame()
{
    return {CmdARegister, RegWriteClock, 0};
}

std::vector<int> WriteEEP256Frame(int address)
{
    // Swaps the address's nibbles: 0x3C gives 0xC3.
    return {CmdARegister, RegWriteEep, ((address & 0x0F) << 4) | ((address >> 4) & 0x0F)};
}

std::vector<int> QueryFrame()
{
    return {CmdARegister, RegQuery, 0};
}

// The page is sent twice as high and low bytes: page 300 (0x012C) gives {0x34, 1, 0x2C, 1, 0x2C}.
std::vector<int> FamilyAPageFrame(int page)
{
    const int hi = (page >> 8) & 0xFF;
    const int lo = page & 0xFF;
    return {CmdAReadPage, hi, lo, hi, lo};
}

// Registers come in pairs of units then tens: 0/1 year, 2/3 day, 4/5 month, 8/9 minute, 10/11
// hour. Registers 6, 7 and 12..15 are 0. The hour is in 12-hour form with 8 added to its tens for
// the afternoon: 15:30 gives 3 and 8, 12:00 gives 2 and 9, 09:00 gives 9 and 0.
quint8 wrData(int ind, const QString& dateText, const QString& timeText)
{
    const int year = dateText.right(2).toInt();
    const int day = dateText.mid(3, 2).toInt();
    const int month = dateText.left(2).toInt();
    const int minute = timeText.right(2).toInt();
    const int hour = timeText.left(2).toInt();
    switch (ind) {
    case 0: return quint8(year % 10);
    case 1: return quint8(year / 10);
    case 2: return quint8(day % 10);
    case 3: return quint8(day / 10);
    case 4: return quint8(month % 10);
    case 5: return quint8(month / 10);
    case 8: return quint8(minute % 10);
    case 9: return quint8(minute / 10);
    case 10: return quint8(hour > 12 ? (hour - 12) % 10 : hour % 10);
    case 11: return quint8(hour > 12 ? (hour - 12) / 10 + 8 : hour == 12 ? 9 : hour / 10);
    default: return 0;
    }
}

int Bcd(quint8 b)
{
    // 0x47 gives 47. Nibbles above 9 are not checked.
    return (b >> 4) * 10 + (b & 15);
}

qint32 FamilyASerialNo(const Image& image)
{
    const auto page = PageData(image, FamilyA::IdentityPage);
    // Bytes 0x01, 0x23, 0x45 give 1*10000 + 23*100 + 45 = 12345.
    return Bcd(page[10]) * 10000 + Bcd(page[11]) * 100 + Bcd(page[12]);
}

device::IndexPointers FamilyAPointers(const Image& image)
{
    const auto b = PageData(image, FamilyA::PointerPage);
    device::IndexPointers p;
    // The page joins the low nibble of the high byte with the high nibble of the low byte; the
    // offset is the low byte's low nibble. For b[5]=0x02 and b[4]=0x48 this gives page 36, offset
    // 8.
    p.firstPage = (b[5] & 15) * 16 + b[4] / 16;
    p.firstOffset = b[4] & 15;
    p.endPage = (b[7] & 15) * 16 + b[6] / 16;
    p.endOffset = b[6] & 15;
    return p;
}

namespace {

QString Two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

quint8 ByteAt(const Image& image, int offset)
{
    // Offsets outside the image read as 0.
    return offset >= 0 && size_t(offset) < image.size() ? image[size_t(offset)] : 0;
}

} // namespace

QString FamilyAListEntry(const Image& image, int offset, quint8 unitDate, quint8 unitTime,
                         device::DiveListRecord& record)
{
    quint8 b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = ByteAt(image, offset + i);
    const int minute = Bcd(b[0]);
    // Bits 4–6 of b[1] hold the hour's tens, the low nibble its units, and bit 7 the PM flag.
    int hour = ((b[1] / 16) & 7) * 10 + (b[1] & 15);
    const bool pm = b[1] / 128 != 0;
    int diveNo = Bcd(b[2]);
    if (diveNo == 31 || diveNo == 25)
        diveNo = 1;
    // Bits 4–5 of b[3] hold the day's tens and bits 6–7 the year's tens. b[4] holds the month in
    // its high nibble and the year's units in its low nibble.
    const int day = ((b[3] / 16) & 3) * 10 + (b[3] & 15);
    const int year = (b[3] / 64) * 10 + (b[4] & 15);
    const int month = b[4] / 16;
    // The pages are 12-bit values sharing b[6]: b[5]=0x10, b[6]=0x32, b[7]=0x21 give SA 2*256+16 =
    // 528 and EA 33*16+3 = 531.
    const int sa = (b[6] & 15) * 256 + b[5];
    const int ea = b[7] * 16 + b[6] / 16;
    // The dive number is stored even for an empty entry; the date, time and pages keep their
    // previous values.
    record.DiveNo = diveNo;
    if (sa == 0 || ea == 0)
        return QString();
    record.DiveDate = QStringLiteral("%1/%2/%3").arg(year + 2000, 4, 10, QLatin1Char('0')).arg(Two(month), Two(day));
    const QString date = unitDate == 1 ? Two(month) + '/' + Two(day) + '/' + Two(year)
                                       : Two(day) + '/' + Two(month) + '/' + Two(year);
    // PM adds 12 only below 12, so 12 PM stays 12, and an AM hour of 12 also stays 12.
    const int hour24 = pm && hour < 12 ? hour + 12 : hour;
    QString time;
    // unitTime 1 shows the unit's own 12-hour value with AM/PM; the stored DiveTime is always the
    // 24-hour form.
    if (unitTime == 1) {
        time = Two(hour) + ':' + Two(minute) + (pm ? QStringLiteral(" PM") : QStringLiteral(" AM"));
    } else {
        hour = hour24;
        time = Two(hour) + ':' + Two(minute);
    }
    record.DiveTime = Two(hour24) + ':' + Two(minute);
    record.SA = sa;
    record.EA = ea;
    return QStringLiteral("Dive Date: ") + date + QStringLiteral(", Dive Time: ") + time
         + QStringLiteral(", Dive No.: ") + Two(diveNo);
}

// --- the receive handler ----------------------------------------------------

void CommLink::StoreReplyBytes(const QByteArray& data)
{
    for (char c : data)
        StoreReplyByte(Link.RxCount++, quint8(c));
}

void CommLink::ShowData(const QByteArray& data)
{
    // Chunks are routed by the command last sent, which SendFrame records.
    if (data.isEmpty())
        return;
    switch (Link.CurrentCommand) {
    case CmdAQuery: {
        // The reply's first byte is the acknowledgement; the rest follow it.
        Link.DataSeen = true;
        int i = 0;
        // queryLeadSeen_ is cleared by SendQuery, so only the first byte after each query lands in
        // slot 0; later bytes go to slot 1 + RxCount. The reply completes once at least one byte
        // follows that lead, and it is acknowledged only if the lead is Ack.
        if (!queryLeadSeen_) {
            StoreReplyByte(0, quint8(data[0]));
            queryLeadSeen_ = true;
            i = 1;
        }
        for (; i < data.size(); ++i)
            StoreReplyByte(1 + Link.RxCount++, quint8(data[i]));
        if (Link.RxCount >= 1) {
            if (Link.ReplyBuffer[0] == FamilyA::Ack)
                Link.AckReceived = true;
            CompleteReply();
        }
        break;
    }
    case CmdACalibrate:
        Link.DataSeen = true;
        StoreReplyBytes(data);
        if (Link.RxCount >= FamilyA::CalibrateReplySize)
            CompleteReply();
        break;
    case CmdATest:
    case CmdTestFamilyA:
        Link.DataSeen = true;
        // Test replies are collected as text, not stored in the reply buffer. They end at
        // TestReplySize characters without calling CompleteReply.
        for (char c : data) {
            m_.TestReplyText += QChar(quint8(c));
            ++Link.RxCount;
        }
        if (Link.RxCount >= FamilyA::TestReplySize) {
            Link.ReplyPending = false;
            Link.ReplyDone = true;
            clock_.Wake();
        }
        break;
    case CmdAReadPage:
        if (CollectPageReply(data))
            CompleteReply();
        break;
    case CmdACount:
        // Each chunk adds one less than its size, and only ReplyPending is cleared.
        Link.RxCount += int(data.size()) - 1;
        if (Link.RxCount >= Link.RxExpected)
            Link.ReplyPending = false;
        break;
    case CmdARegister:
        // Any bytes at all count as the acknowledgement of a register write.
        Link.DataSeen = true;
        Link.AckReceived = true;
        Link.ReplyDone = true;
        StoreReplyBytes(data);
        clock_.Wake();
        break;
    case CmdAMarked1:
    case CmdAMarked2:
        Link.DataSeen = true;
        StoreReplyBytes(data);
        if (Link.ReplyBuffer[0] == FamilyA::Marker)
            Link.MarkerSeen = true;
        if (Link.RxCount >= Link.RxExpected) {
            Link.AckReceived = true;
            CompleteReply();
        }
        break;
    case CmdABlock1:
    case CmdABlock2:
        Link.DataSeen = true;
        StoreReplyBytes(data);
        if (Link.RxCount >= Link.RxExpected)
            CompleteReply();
        break;
    default:
        break;
    }
}

// --- senders ----------------------------------------------------------------

void CommLink::SendFrame(int command, const std::vector<int>& frame)
{
    // CurrentCommand must be set before sending, so a reply arriving at once is routed by ShowData
    // to the right case.
    Link.CurrentCommand = command;
    std::copy(frame.begin(), frame.end(), Link.CmdBuffer.begin());
    SendCommand(int(frame.size()));
}

void CommLink::SendQuery()
{
    Link.ReplyPending = false;
    Link.RxExpected = 0;
    Link.RxCount = 0;
    Link.AckReceived = false;
    queryLeadSeen_ = false;
    SendFrame(CmdAQuery, QueryFrame());
}

bool CommLink::RUThere()
{
    ScopedFlag busy(m_.Busy);
    SendQuery();
    int tries = 0;
    // Each wait lasts until Window has passed since m_.SendTime; then the query is sent again. At
    // most four queries go out, and the wait also stops when Close is asked or the port closes.
    while (!Link.AckReceived && !m_.CloseRequested && Link.PortIsOpen) {
        const double elapsed = clock_.Now() - m_.SendTime;
        if (elapsed <= FamilyA::Window) {
            clock_.Wait(FamilyA::Window - elapsed);
            continue;
        }
        SendQuery();
        if (++tries >= FamilyA::QueryResends)
            break;
    }
    return Link.AckReceived;
}

void CommLink::AutoCalibrate()
{
    Link.ReplyDone = false;
    Link.ReplyPending = true;
    Link.RxCount = 0;
    Link.RxExpected = FamilyA::CalibrateReplySize;
    Link.DataSeen = false;
    m_.TimerStart = clock_.Now();
    SendFrame(CmdACalibrate, {CmdACalibrate});
    // Waits up to 60 seconds for the two-byte reply.
    WaitUntil(FamilyA::CalibrateWait, [this] { return Link.ReplyDone; });
}

void CommLink::Write256Ram(int address, int data)
{
    SendFrame(CmdARegister, Write256RamFrame(address, data));
}

void CommLink::WriteClock()
{
    SendFrame(CmdARegister, WriteClockFrame());
}

void CommLink::WriteEEP256(int address)
{
    SendFrame(CmdARegister, WriteEEP256Frame(address));
}

void CommLink::Decoding()
{
    // Needs the identity page and pointer page already in RxBuffer, as ReadLog leaves them.
    m_.UnitSerialNo = FamilyASerialNo(Link.RxBuffer);
    const device::IndexPointers p = FamilyAPointers(Link.RxBuffer);
    m_.FirstIndexPage = p.firstPage;
    m_.FirstEntryOffset = p.firstOffset;
    m_.EndIndexPage = p.endPage;
    m_.EndEntryOffset = p.endOffset;
}

bool CommLink::IsNewPDC()
{
    const device::IndexPointers p = FamilyAPointers(Link.RxBuffer);
    m_.FirstIndexPage = p.firstPage;
    m_.FirstEntryOffset = p.firstOffset;
    m_.EndIndexPage = p.endPage;
    m_.EndEntryOffset = p.endOffset;
    // Both pointers on the last index page means the log holds no dive. The pointers are stored
    // either way.
    return p.firstPage == FamilyA::IndexLastPage && p.endPage == FamilyA::IndexLastPage;
}

void CommLink::SendFamilyAPage(int page)
{
    Link.ReplyPending = true;
    Link.RxExpected = PageReplySize;
    Link.RxCount = 0;
    Link.ExpectZ = true;
    Link.ReplyDone = false;
    Link.PackageCount = 0;
    SendFrame(CmdAReadPage, FamilyAPageFrame(page));
}

// Reads pages first..last with the acceptance of the other family: log pages
// only when two reads agree, index pages so once the line has failed. False when
// a page could not be read (said with `failure` when no reads agreed or every
// sum failed) or Close was asked.
bool CommLink::ReadFamilyAPages(int first, int last, bool logPages, const QString& failure)
{
    for (int page = first; page <= last; ++page) {
        // The progress total is last - first for log pages and one more for index pages.
        ShowProgress(page - first, last - first + (logPages ? 0 : 1));
        const PageReadResult r = logPages ? ReadPageAgreed(page, FamilyA::Window) : ReadPageJudged(page, FamilyA::Window);
        if (r == PageReadResult::ChecksumFailed)
            MessageError(failure);
        if (r != PageReadResult::Good)
            return false;
        // In download mode the pointer page is checked as soon as it is read, so an empty log
        // stops the read before pages 5 and 6.
        if (logPages && gv.CommMode == DownloadMode && page == FamilyA::PointerPage) {
            m_.AbortSession = IsNewPDC();
            if (m_.AbortSession) {
                MsgBox(QStringLiteral("No dive profile found."), MsgButtons::OK, MsgIcon::Information,
                       QStringLiteral("Download from ") + gv.ModelName);
                return false;
            }
        }
    }
    return true;
}

void CommLink::ReadLog()
{
    // waiting_ blocks re-entry while another read is waiting.
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    m_.ReadOK = false;
    Link.DataSeen = true;
    const bool download = gv.CommMode == DownloadMode;
    ShowStatus(download ? QStringLiteral("Retrieving Dives Index Table...") : QStringLiteral("Retrieving DC Settings..."));
    surface_.ShowBarItem(BarKey::Progress, true);
    const bool ok = ReadFamilyAPages(FamilyA::LogFirstPage, FamilyA::LogLastPage, true,
                                     download ? QStringLiteral("Retrieving Dive Index Table Error.")
                                              : QStringLiteral("Retrieving DC Settings Error."));
    // On Close this returns with ReadOK false and leaves the progress item shown.
    if (m_.CloseRequested)
        return;
    surface_.ShowBarItem(BarKey::Progress, false);
    if (ok)
        ShowStatus(download ? QStringLiteral("Retrieving Dive Index Table...COMPLETED.")
                            : QStringLiteral("Retrieving DC Settings...COMPLETED."));
    else
        ShowStatus(download ? QStringLiteral("Retrieving Dives Index Table...FAILED.")
                            : QStringLiteral("Retrieving DC Settings...FAILED."));
    m_.ReadOK = ok;
}

void CommLink::ReadDivesIndex()
{
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    m_.ReadOK = false;
    ShowStatus(QStringLiteral("Downloading Dives Index..."));
    surface_.ShowBarItem(BarKey::Progress, true);
    // Reads index pages 36 to 67, accepted under the rule for index pages.
    const bool ok = ReadFamilyAPages(FamilyA::IndexFirstPage, FamilyA::IndexLastPage, false,
                                     QStringLiteral("Error Retrieving Dive Index."));
    if (m_.CloseRequested)
        return;
    surface_.ShowBarItem(BarKey::Progress, false);
    ShowStatus(ok ? QStringLiteral("Downloading Dives Index...Completed.")
                  : QStringLiteral("Downloading Dives Index...FAILED."));
    m_.ReadOK = ok;
}

void CommLink::SendRegister(int i)
{
    // AckReceived is cleared first, so only a reply to this write counts. The value sent is the
    // register's low four bits, followed by a RegisterPause delay.
    Link.AckReceived = false;
    Write256Ram(i, wrData(i, gv.DCDateText, gv.DCTimeText) & 15);
    Delay(FamilyA::RegisterPause);
}

void CommLink::SetDateTime()
{
    ShowStatus(QStringLiteral("Set Date, Time..."));
    Link.RxCount = 0;
    // Each register is sent once the previous one is acknowledged; an unanswered
    // one is sent again every second until it is, or until Close.
    for (int i = 0; i < FamilyA::ClockRegisterCount; ++i) {
        SendRegister(i);
        while (!WaitUntil(FamilyA::Window, [this] { return Link.AckReceived; })) {
            if (m_.CloseRequested || !Link.PortIsOpen)
                return;
            SendRegister(i);
        }
    }
    Link.AckReceived = false;
    // After the initial clock write, up to four more go out, each after a ClockWindow wait that
    // found no acknowledgement. The completion status is shown whether or not one arrived.
    WriteClock();
    for (int tries = 0; tries <= FamilyA::ClockResends; ++tries) {
        if (WaitUntil(FamilyA::ClockWindow, [this] { return Link.AckReceived; }) || m_.CloseRequested)
            break;
        WriteClock();
    }
    ShowStatus(QStringLiteral("Set Date, Time...Completed!"));
}

} // namespace kvl
