#pragma once
// The device link of the download window: the link layer (send, receive handler,
// package check, pauses), the device protocol (wake and identity, sleep, clock,
// page reads) and the reading of the log, the dive index and dive profiles. The
// routines keep the names the window's code calls them by; they work on the
// window's members (CommMembers), report through CommSurface and talk through
// a SerialPort.

#include "device/core/CommMembers.h"
#include "device/core/CommSurface.h"
#include "device/core/DeviceImage.h"
#include "device/core/LinkClock.h"
#include "device/core/LinkState.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>

#include <functional>

namespace kvl {

Q_DECLARE_LOGGING_CATEGORY(lcDevice)

class SerialPort;

// Resend windows and fixed pauses, in seconds.
namespace LinkTiming {
inline constexpr double WakeWindow = 1.0;
inline constexpr double LogWindow = 2.0;
inline constexpr double ProfileWindow = 1.0;
// After a page reply that failed its sum: what trails a reply hit on the line comes
// within it and is dropped. (A whole reply is over: no longer pause is needed.)
inline constexpr double ChecksumPause = 0.1;
inline constexpr double LinePause = 0.2;
inline constexpr double SleepPause = 0.5;
inline constexpr double IndexPagePause = 0.1;
inline constexpr int MaxResends = 4;
// Sends of a page's read for one reply that meets its sum before the transfer gives
// the page up: the silences and the replies that stopped, came long or failed it.
// Each of the page's reads that must agree has its own.
inline constexpr int PageReadTries = 8;
// A page reply that began and then fell silent this long has stopped: its read is
// sent again without waiting out the window (a unit sends a reply's bytes back to back).
inline constexpr double StoppedReplyGap = 0.3;
// Silent page reads in a row after which the unit is woken again.
inline constexpr int SilencesBeforeRewake = 2;
// Wakes until two whole identity replies agree; replies of a page that met their sum
// until two in a row agree.
inline constexpr int MaxAgreementReads = 4;
// How long the rest of a whole wake reply may follow its first ten bytes.
inline constexpr double WakeTailWait = 0.05;
} // namespace LinkTiming

// The model an identity text names, as the wake takes it: "TARQX07" or "VIZADOV"; empty for
// another product.
QString ModelNamed(const QString& identity);

// Said when a wake after the first finds another unit on the cable.
inline constexpr char OtherUnitText[] =
    "Another Radarar Edeze answered during the transfer. Leave one Radarar Edeze on the interface and start again.";

// The start of a dive's status line while its profile comes over the line; the percentage follows.
inline constexpr char DownloadingStatus[] = "Status: Downloading... ";

// The line of a dive whose bytes do not make a dive (no end marker, no such date or
// time): they came damaged over the cable, and the dive is not saved.
inline constexpr char DamagedDiveStatus[] = "Invalid dive data: it came damaged over the cable.";

// How one page read ended.
enum class PageReadResult { Good, TimedOut, Closed, ChecksumFailed };

// Sets a flag for a scope and clears it on every way out.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

class CommLink : public QObject {
    Q_OBJECT
public:
    CommLink(CommMembers& members, CommSurface& surface, LinkClock& clock, QObject* parent = nullptr);

    // The port in use (not owned); its signals drive the receive handler.
    void SetPort(SerialPort* port);
    SerialPort* Port() const { return port_; }

    LinkState Link;

    // Link layer.
    void SendBytes(int count);
    // A fixed pause: the window answers meanwhile, and what the device sends is taken after it.
    void Delay(double seconds);
    // Drops what the device sent and nobody took yet, the port's and the pause's.
    void DiscardInput();
    void ClearPackage();
    bool IsCheckSumError();
    void ShowQorData(const QByteArray& data);
    void MSComm1_DataReceived(const QByteArray& data);
    void MSComm1_PortOpened();
    void MSComm1_PortClosed();
    // The first device family's receive handler.
    void ShowData(const QByteArray& data);

    // Interface discovery and test.
    bool VerifyUSBPort();
    void TestVavedaver();

    // Device protocol.
    bool Qor_WakeUpRead();
    // Whether the last wake's transfer ended because another unit answered (already said).
    bool RefusedOtherUnit() const { return unitRefused_; }
    // Settles gv.DCVersion once the log read brought the unit's serial: the
    // revision the wake read, when a second whole identity reply confirmed it, or
    // when it equals the one the log holds for the unit, or a fresh wake brings it
    // again; otherwise the log's own (and the program's log says why). False (the
    // unit put to sleep and the diver told) when another unit answered the fresh
    // wake: another model, or another serial on page 0.
    bool SettleFirmwareRevision();
    // The revision the dives of this transfer are stored with: the one settled, or
    // empty (unknown) when none could be confirmed.
    QString ConfirmedRevision() const { return revisionConfirmed_ ? revisionSeen_ : QString(); }
    void Qor_Sleep();
    void Qor_SetDateTime();
    void ReadPage(int pageNo);

    // Log and index.
    void Qor_ReadLog();
    // Says that the log read completed: once the settings it read are stored.
    void ShowLogReadCompleted();
    bool Qor_IsNewPDC();
    void Qor_Decoding();
    void Qor_ReadDivesIndex();

    // Profiles.
    void Qor_ReadProfile(int startPage, int endPage);
    void ShowDiveDownloadStatus(int done, int total);
    bool IsValidDive(QString& DDate, QString& DTime, int DNo, int SA, int EA);

    // The window's status and progress display.
    void ShowStatus(const QString& text);
    void ShowProgress(int done, int total);

    // The first device family (DeviceFamily 1).
    bool RUThere();
    void AutoCalibrate();
    void ReadLog();
    void ReadDivesIndex();
    bool IsNewPDC();
    void Decoding();
    void Write256Ram(int address, int data);
    void WriteClock();
    void WriteEEP256(int address);
    void SetDateTime();

    // The keep-awake send of the window's timer: 91 00 00, or the first family's
    // query 6A 08 00; its reply is not waited for.
    void SendKeepAwake();

    // The Close command: every wait stops at its next check.
    void RequestClose();

    // For the other transfer routines (the settings writer): set the frame in
    // CmdBuffer and the reply state first.
    void SendCommand(int count);
    // Reads a page into the image until two replies in a row that met their sum
    // agree in their data (at most MaxAgreementReads such replies, each within
    // PageReadTries sends); the image keeps the agreed copy.
    // With `expected`, a reply that brings exactly those bytes is taken at once.
    // Ends as TimedOut when the unit never answered, ChecksumFailed when no two
    // replies agreed. A page read ahead is taken as sent; a reply still due for
    // another page is waited out and dropped first, so it can never pass for this
    // page's.
    PageReadResult ReadPageAgreed(int page, double window, const PageDataBytes* expected = nullptr);
    // As ReadPageAgreed, but while the transfer's line has been clean the first
    // whole reply whose sum holds is taken; once a reply failed its sum, stopped,
    // came long or late (this page's included), only two agreeing replies in a row are.
    PageReadResult ReadPageJudged(int page, double window);
    // Whether a page reply of this transfer failed its sum, came short, long or
    // late. Every transfer starts clean at its wake.
    bool LineFailed() const { return lineFailed_; }
    // Sends the read of a page before the host turns to other work (storing a
    // dive), so that its reply comes over the line meanwhile.
    void ReadPageAhead(int page);
    // Yields until `done` holds, Close is asked, the port closes, or more than
    // `seconds` passed since SendTime. False when `done` does not hold.
    bool WaitUntil(double seconds, const std::function<bool()>& done);
    // True while a routine of this link waits for a reply.
    bool IsWaiting() const { return waiting_; }

private:
    void SetPageReadState(int page);
    void DropPageAhead(double window);
    // How one send of a page's read ended: a whole reply that met its sum, one with
    // bytes beyond its 18 that met it, one that failed it or stopped, none.
    enum class PageTry { Whole, Overlong, Damaged, Silent, Closed };
    PageTry TryPageRead(int page, double window, bool again);
    bool Rewake();
    PageReadResult ReadPageTried(int page, double window, bool agree, const PageDataBytes* expected);
    void SetWakeState(int command, int expected);
    void SendSleepFrame(int command);
    // Yields until the reply is done, Close, or resends run out; resend() repeats the frame.
    enum class WaitEnd { Done, Closed, TimedOut };
    WaitEnd WaitReply(double window, const std::function<void()>& resend, int resends = 0);
    // Yields until the page reply is complete, Close, the window passes, or a reply
    // that began has stopped (StoppedReplyGap).
    WaitEnd WaitPageReply(double window);
    void CompleteReply();
    // Collects a page reply into Package; true once it is complete.
    bool CollectPageReply(const QByteArray& data);
    void StoreReplyBytes(const QByteArray& data);
    void SendFrame(int command, const std::vector<int>& frame);
    void SendQuery();
    void SendFamilyAPage(int page);
    bool ReadFamilyAPages(int first, int last, bool logPages, const QString& failure);
    // Sends the read of a page in the frame of the unit's family.
    void SendPageRead(int page);
    void SendRegister(int i);
    void MessageError(const QString& text);
    void StoreReplyByte(int index, quint8 byte);
    QString IdentityText() const;
    // The wake command of the transfer under way.
    static int WakeCommand();
    // The firmware revision the identity reply just received names: the end of its second word.
    QString IdentityRevision() const;
    // Wakes the awake unit once more; true when its identity reply came whole
    // (an awake unit may answer with its first ten bytes only).
    bool WakeAgain(int command);
    // Wakes the awake unit again until a reply names a model the wake takes; false
    // when two replies in a row name the same other product, or none names one.
    bool WakeUntilKnownModel(int command);
    // What the wakes after the first found.
    enum class UnitCheck { Confirmed, Unconfirmed, OtherUnit };
    // Wakes the unit again until two whole replies in a row name the same revision;
    // OtherUnit when two replies in a row name another model than the first wake's.
    UnitCheck ConfirmRevision(int command);
    // The revision of a wake from sleep; empty when its reply did not come whole.
    // Sets otherUnit_ when the reply names another model than the first wake's.
    QString RevisionOfFreshWake();
    // Whether page 0, read again, names another serial than the log read's.
    bool OtherSerialAnswers(qint32 serial);
    // Says that another unit answered and puts the unit to sleep; the transfer ends.
    void RefuseOtherUnit();
    // WaitUntil without its guard, for a routine that already waits.
    bool WaitFor(double seconds, const std::function<bool()>& done);

    CommMembers& m_;
    CommSurface& surface_;
    LinkClock& clock_;
    SerialPort* port_ = nullptr;
    bool queryLeadSeen_ = false;
    bool waiting_ = false;
    bool pausing_ = false;
    QByteArray held_;   // what came in during a pause
    int pageAhead_ = -1;   // the page whose read went out ahead; -1 for none
    bool lineFailed_ = false;
    double lastByteAt_ = 0;   // clock when the last byte of a page reply came
    bool pageBytesSeen_ = false;   // bytes came for the page read under way, taken or not
    QString revisionSeen_;            // of the wake's whole reply; empty when none came whole
    bool revisionConfirmed_ = false;
    QString modelWoken_;              // the model the first wake's reply named
    bool otherUnit_ = false;          // a later wake's reply named another model
    bool unitRefused_ = false;        // the transfer ended for another unit, and said so
    bool rewaking_ = false;
};

} // namespace kvl
