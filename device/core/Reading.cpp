// Reading the log pages, the dive index and dive profiles into the memory image.
#include "device/core/CommLink.h"

#include "device/core/TransferMode.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Units.h"

#include <QDate>

namespace kvl {
namespace {

// Used as the whole for the log read's progress, with the page number as the part done: after page
// 30 the bar shows 30 * 100 / 60 = 50%.
constexpr int LogProgressTotal = 60;
// Inclusive count of the index pages, so the first and last index pages both count toward
// progress.
constexpr int IndexPageCount = DevicePage::LastIndex - DevicePage::FirstIndex + 1;

// Picks the status wording, and whether the log-pointer page is checked for an empty log.
bool Downloading()
{
    return gv.CommMode == DownloadMode;
}

} // namespace

void CommLink::ShowStatus(const QString& text)
{
    surface_.SetMessage(text);
}

void CommLink::ShowProgress(int done, int total)
{
    // Integer percent of done over total. A zero total gives 0 rather than a division by zero; 15
    // of 60 gives 25.
    const int percent = total > 0 ? done * 100 / total : 0;
    surface_.SetProgress(percent, QStringLiteral("Status: %1%").arg(percent));
}

void CommLink::Qor_ReadLog()
{
    // A read asked while another exchange is waiting returns at once, with nothing sent and ReadOK
    // untouched.
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    m_.ReadOK = false;
    // Bytes left from an earlier exchange are dropped so that they cannot be taken as part of page
    // 0's reply.
    DiscardInput();
    // Cleared here so that a close asked in an earlier exchange does not end this read at its
    // first page: ReadPageTried returns Closed while the flag is set.
    m_.CloseRequested = false;
    Link.DataSeen = true;
    const bool download = Downloading();
    ShowStatus(download ? QStringLiteral("Retrieving Dives Index Table...") : QStringLiteral("Retrieving DC Settings..."));
    surface_.ShowBarItem(BarKey::Progress, true);
    ShowProgress(0, LogProgressTotal);

    bool complete = false;
    for (int page = 0;;) {
        // Log pages are taken only when two replies in a row that met their sum agree, because no
        // expected data is given.
        const PageReadResult r = ReadPageAgreed(page, LinkTiming::LogWindow);
        if (r == PageReadResult::TimedOut)
            MessageError(QStringLiteral("Communication time out."));
        // A timeout and a close both leave complete false. Only the timeout says so to the user.
        if (r == PageReadResult::TimedOut || r == PageReadResult::Closed)
            break;
        // A page that never got an agreeing pair puts the unit to sleep and aborts the session.
        // This returns before the final status, so ReadOK stays false.
        if (r == PageReadResult::ChecksumFailed) {
            MessageError(download ? QStringLiteral("Retrieving Dive Index Table Error.")
                                  : QStringLiteral("Retrieving DC Settings Error."));
            Qor_Sleep();
            m_.AbortSession = true;
            return;
        }
        // The pointers are judged only once their page is stored, and only when downloading dives.
        if (download && page == DevicePage::LogPointers) {
            m_.AbortSession = Qor_IsNewPDC();
            if (m_.AbortSession) {
                MsgBox(QStringLiteral("No dive profile found."), MsgButtons::OK, MsgIcon::Information,
                       QStringLiteral("Download from ") + gv.ModelName);
                surface_.ShowBarItem(BarKey::Start, true);
                surface_.ShowBarItem(BarKey::SaveDives, false);
                surface_.ShowBarItem(BarKey::SelectOpt, false);
                m_.Busy = false;
                RequestClose();
                surface_.RequestClose();
                return;
            }
        }
        // NextLogPage gives a negative page after the last log page. That, and nothing else, marks
        // the read complete.
        page = NextLogPage(page);
        if (page < 0) {
            complete = true;
            break;
        }
        ShowProgress(page, LogProgressTotal);
    }
    m_.Busy = false;
    if (m_.CloseRequested)
        return;
    surface_.ShowBarItem(BarKey::Progress, false);
    // A complete read is said complete once what it read is stored (ShowLogReadCompleted).
    if (!complete)
        ShowStatus(download ? QStringLiteral("Retrieving Dives Index Table...FAILED.")
                            : QStringLiteral("Retrieving DC Settings...FAILED."));
    m_.ReadOK = complete;
}

void CommLink::ShowLogReadCompleted()
{
    ShowStatus(Downloading() ? QStringLiteral("Retrieving Dive Index Table...COMPLETED.")
                             : QStringLiteral("Retrieving DC Settings...COMPLETED."));
}

bool CommLink::Qor_IsNewPDC()
{
    const DCLogPointers p = DecodeLogPointers(Link.RxBuffer);
    m_.FirstIndexPage = p.First.IndexPage;
    m_.FirstEntryOffset = p.First.EntryOffset;
    m_.FirstEntryNo = p.First.EntryNo;
    m_.EndIndexPage = p.End.IndexPage;
    m_.EndEntryOffset = p.End.EntryOffset;
    m_.EndEntryNo = p.End.EntryNo;
    // The log is empty when the first entry and the end entry lie on the same index page, both at
    // offset zero.
    return m_.FirstEntryOffset == 0 && m_.FirstIndexPage == m_.EndIndexPage && m_.EndEntryOffset == 0;
}

void CommLink::Qor_Decoding()
{
    // The serial is taken from the image before the pointers are decoded into the members. The
    // empty-log answer is not used here.
    m_.UnitSerialNo = SerialNoOf(Link.RxBuffer);
    Qor_IsNewPDC();
}

void CommLink::Qor_ReadDivesIndex()
{
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    m_.ReadOK = false;
    Link.DataSeen = true;
    ShowStatus(QStringLiteral("Downloading Dives Index..."));
    surface_.ShowBarItem(BarKey::Progress, true);
    ShowProgress(0, IndexPageCount);

    int page = DevicePage::FirstIndex;
    while (page <= DevicePage::LastIndex) {
        // An index page is taken on a single clean 18-byte reply whose sum holds, unless the line
        // has already failed; after that, two agreeing replies are needed.
        const PageReadResult r = ReadPageJudged(page, LinkTiming::LogWindow);
        if (r == PageReadResult::TimedOut) {
            MessageError(QStringLiteral("Communication time out."));
            return;
        }
        if (r == PageReadResult::ChecksumFailed) {
            MessageError(QStringLiteral("Error Retrieving Dive Index."));
            Qor_Sleep();
            m_.AbortSession = true;
            return;
        }
        // The loop leaves page within the index range, so the read counts as not complete.
        if (r == PageReadResult::Closed)
            break;
        // The link takes no reply during this pause between index pages.
        Delay(LinkTiming::IndexPagePause);
        ++page;
        // No progress is shown past the last page; the status text below reports the end instead.
        if (page <= DevicePage::LastIndex)
            ShowProgress(page - DevicePage::FirstIndex, IndexPageCount);
    }
    m_.Busy = false;
    if (m_.CloseRequested)
        return;
    surface_.ShowBarItem(BarKey::Progress, false);
    const bool complete = page > DevicePage::LastIndex;
    ShowStatus(complete ? QStringLiteral("Retrieving Dives Index...Completed.")
                        : QStringLiteral("Retrieving Dives Index...FAILED."));
    m_.ReadOK = complete;
}

void CommLink::Qor_ReadProfile(int startPage, int endPage)
{
    if (waiting_)
        return;
    ScopedFlag waiting(waiting_);
    ScopedFlag busy(m_.Busy);
    Link.DataSeen = true;
    m_.ReadOK = false;
    m_.ProfileReadFailed = false;

    // Only ring pages hold profiles: anything else is a failed read, and nothing is sent.
    const int total = RingPageCount(startPage, endPage);
    bool complete = false;
    if (total == 0) {
        qCWarning(lcDevice) << "profile pages off the ring" << startPage << endPage;
        m_.ProfileReadFailed = true;
    } else {
        ShowDiveDownloadStatus(0, total);
        int page = startPage;
        // done counts the stored pages. With total 3, startPage and the next two ring pages are
        // read, each one found through NextRingPage.
        for (int done = 0;;) {
            const PageReadResult r = ReadPageJudged(page, LinkTiming::ProfileWindow);
            // A close returns before the status line is touched, with ReadOK false as set above.
            if (r == PageReadResult::Closed)
                return;
            if (r == PageReadResult::TimedOut) {
                MessageError(QStringLiteral("Retrieving data error."));
                RequestClose();
                return;
            }
            // The dive stays failed: the loop stops and the status below reports the download
            // failed.
            if (r == PageReadResult::ChecksumFailed) {
                m_.AbortSession = true;
                m_.ProfileReadFailed = true;
                break;
            }
            // The count is raised before it is compared, so the last page ends the loop without a
            // NextRingPage step.
            if (++done == total) {
                complete = true;
                break;
            }
            page = NextRingPage(page);
            ShowDiveDownloadStatus(done, total);
        }
    }
    m_.Busy = false;
    if (m_.CloseRequested)
        return;
    if (!complete) {
        surface_.SetListItemText(m_.CurStatusKey, QStringLiteral("Status: Download Failed!"));
        m_.ReadOK = false;
        return;
    }
    surface_.SetListItemText(m_.CurStatusKey, QStringLiteral("Status: Download Completed!"));
    surface_.SetListItemState(m_.CurStatusKey, StatusLineCompleted);
    surface_.SetListItemEnabled(m_.CurStatusKey - StatusKeyOffset, false);
    m_.ReadOK = true;
}

void CommLink::ShowDiveDownloadStatus(int done, int total)
{
    // Same integer percent as ShowProgress, with zero total giving 0.
    const int percent = total > 0 ? done * 100 / total : 0;
    surface_.SetListItemState(m_.CurStatusKey, StatusLineDownloading);
    surface_.SetListItemProgress(m_.CurStatusKey, QString(DownloadingStatus) + QString::number(percent) + "%");
}

bool CommLink::IsValidDive(QString& DDate, QString& DTime, int DNo, int /*SA: not used*/, int EA)
{
    // Every check runs even after one fails, so a refused time is still logged for a dive whose
    // date was already bad.
    bool valid = HasEndMarker(Link.RxBuffer, EA);
    if (!QDate::fromString(DDate, QStringLiteral("yyyy/MM/dd")).isValid())
        valid = false;
    // The unit's time is no value the diver typed: a refused one is logged, not shown as a typing error.
    if (const QStringList refusals = TimeTextRefusals(DTime, 0); !refusals.isEmpty()) {
        qCWarning(lcDevice).noquote() << "dive" << DNo << "time" << DTime << "refused:" << refusals.join(' ');
        valid = false;
    }
    // Dive numbers below 1 are refused; 0 and negative numbers fail.
    if (DNo < 1)
        valid = false;
    return valid;
}

} // namespace kvl
