/*
 * Builds the list of dives offered before a download from the device's dive index. WalkIndex turns
 * the first and end log pointers into image byte positions of index entries, following the index
 * pages' wrap. DecodeListEntry decodes one such position into a DiveListRecord and its display
 * line. IsDiveExisted checks whether the log already holds that dive for the given model and
 * serial. ResetDiveList clears the records between reads.
 */
#include "device/core/DiveList.h"

namespace kvl::device {

QString TwoDigits(int n)
{
    // Pads to at least two digits: 7 gives "07", and 123 stays "123".
    return QString::number(n).rightJustified(2, '0');
}

namespace {

QString DisplayTime(int hour, int minute, quint8 unitTime)
{
    // unitTime 1 selects the 12-hour form; any other value keeps 24-hour "hh:mm".
    if (unitTime != 1)
        return TwoDigits(hour) + ":" + TwoDigits(minute);
    if (hour > 12)
        return TwoDigits(hour - 12) + ":" + TwoDigits(minute) + " PM";
    if (hour == 12)
        return "12:" + TwoDigits(minute) + " PM";
    // Hour 0 shows as 12 AM, 12 as 12 PM, and 13 as 01 PM.
    if (hour == 0)
        return "12:" + TwoDigits(minute) + " AM";
    return TwoDigits(hour) + ":" + TwoDigits(minute) + " AM";
}

} // namespace

void ResetDiveList(DiveListArray& list, const QString& date)
{
    for (DiveListRecord& r : list) {
        r.DiveDate = date;
        r.DiveTime = QStringLiteral("00:00");
        r.DiveNo = 0;
        r.SA = 0;
        r.EA = 0;
    }
}

IndexWalk WalkIndex(const IndexPointers& ptr)
{
    IndexWalk walk;
    const int p1 = ptr.firstPage, o1 = ptr.firstOffset, p2 = ptr.endPage, o2 = ptr.endOffset;
    auto list = [&walk](int page, int offset) {
        // Only positions on index pages FirstIndex..LastIndex are kept, and the walk stops growing
        // at DiveListSize entries.
        if (page >= DevicePage::FirstIndex && page <= DevicePage::LastIndex && walk.positions.size() < DiveListSize)
            walk.positions.push_back(page * PageSlotSize + offset);
    };
    // Lists the entries of pages first..last; the first page from `startOffset`.
    auto pages = [&list](int first, int startOffset, int last) {
        for (int p = first; p <= last; ++p) {
            if (p != first || startOffset == 0)
                list(p, 0);
            list(p, SecondEntryOffset);
        }
    };
    // The entries of the end page that lie before the end pointer.
    auto endPage = [&list, p2, o2]() {
        if (o2 == SecondEntryOffset)
            list(p2, 0);
    };

    // Both pointers on the same page at offset 0 mean no dive. On the same page with first before
    // end, there is one dive in the first slot. First beyond end means the index wrapped.
    // Otherwise the pages run straight from first to end.
    if (p1 == p2 && o1 == 0 && o2 == 0) {
        walk.noDive = true;
    } else if (p1 == p2 && o1 < o2) {
        list(p1, 0);
    } else if (p1 > p2 || (p1 == p2 && o1 > o2)) {
        // The index ring has wrapped past its last page.
        pages(p1, o1, DevicePage::LastIndex);
        pages(DevicePage::FirstIndex, 0, p2 - 1);
        endPage();
    } else if (p1 < p2) {
        // Worked: first at page 64's second slot and end at page 66's second slot list 64's second
        // entry, then both entries of 65, then 66's first entry, four in all.
        pages(p1, o1, p2 - 1);
        endPage();
    }
    return walk;
}

QString DecodeListEntry(const Image& image, int position, quint8 unitDate, quint8 unitTime,
                        DiveListRecord& record)
{
    const DiveIndexEntry e = IndexEntryAt(image, position);
    record.DiveMode = static_cast<quint8>(e.DiveMode);
    record.DiveNo = e.DiveNo;
    const int year = e.Year - 2000;
    const int day = e.Day;
    const int month = e.Month;
    // unitDate 1 shows the month first and any other value the day first; DiveDate is always
    // stored as yyyy/mm/dd.
    const QString date = unitDate == 1 ? TwoDigits(month) + "/" + TwoDigits(day) + "/" + TwoDigits(year)
                                       : TwoDigits(day) + "/" + TwoDigits(month) + "/" + TwoDigits(year);
    record.DiveDate = QString::number(year + 2000).rightJustified(4, '0') + "/" + TwoDigits(month) + "/" +
                      TwoDigits(day);
    const int hour = e.Hour;
    const int minute = e.Minute;
    // An empty entry (day and minute both 0) gives an empty line; by then DiveMode, DiveNo and
    // DiveDate are already set, but DiveTime, SA and EA keep their earlier values.
    if (e.IsEmpty())
        return {};
    record.DiveTime = TwoDigits(hour) + ":" + TwoDigits(minute);
    record.SA = e.SA;
    record.EA = e.EA;
    return "Dive Date: " + date + ", Dive Time: " + DisplayTime(hour, minute, unitTime) +
           ", Dive No.: " + TwoDigits(record.DiveNo);
}

bool IsDiveExisted(db::Database& db, const DiveListRecord& record, qint32 modelId, qint32 serial)
{
    auto rs = db.OpenRecordset("Select * from DIVEDATA where DiveNo = ? and Divedate = ? and DiveTime = ? "
                               "and MODELID = ? and MODELSERNO = ? ;",
                               {record.DiveNo, record.DiveDate, record.DiveTime, modelId, serial});
    // A dive counts as already logged when a row matches its number, date, time, model and serial.
    return !rs->EOF();
}

} // namespace kvl::device
