#include "device/core/SettingsWriter.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SerialPort.h"
#include "settings/core/UnitSettings.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"

#include <map>

namespace kvl {

namespace {

using settings::WritePage;

void ShowError(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, "Error");
}

enum class Exchange { Done, TimedOut, Closed };

// Sends the write frame until the device acknowledges it. Nothing goes out once
// Close was asked: its wait ends at once, and a resend then would write the page
// again unverified.
Exchange WriteAcknowledged(CommLink& link, const CommMembers& m, const QByteArray& frame)
{
    LinkState& s = link.Link;
    for (int send = 0; send <= WriteTiming::MaxResends && !m.CloseRequested; ++send) {
        s.CurrentCommand = CmdWritePage;
        for (int i = 0; i < frame.size(); ++i)
            s.CmdBuffer[static_cast<size_t>(i)] = static_cast<quint8>(frame[i]);
        s.ReplyPending = false;
        s.RxExpected = 0;
        s.RxCount = 0;
        s.AckReceived = false;
        link.SendCommand(static_cast<int>(frame.size()));
        if (link.WaitUntil(WriteTiming::AckWindow, [&s] { return s.AckReceived; }))
            return Exchange::Done;
        if (!link.Port() || !link.Port()->IsOpen())
            return Exchange::TimedOut;
    }
    return m.CloseRequested ? Exchange::Closed : Exchange::TimedOut;
}

PageDataBytes DataOf(const QByteArray& data)
{
    PageDataBytes bytes{};
    std::copy_n(data.begin(), std::min<qsizetype>(data.size(), PageDataSize), bytes.begin());
    return bytes;
}

// The line every stopped write adds once the unit may have taken a page.
QString MayHoldPart()
{
    return gv.ModelName + " may hold part of the new settings; read its settings again before writing.";
}

// Writes pages and reads pages back. Once the unit has taken a page, every error
// it reports also says that the unit may hold part of the new settings; once a
// write frame went out, so does a stop by Close.
class PageWriter {
public:
    PageWriter(CommLink& link, CommMembers& m) : link_(link), m_(m) {}

    // Writes one page and reads it back (Confirm).
    SettingsWriteEnd Write(const WritePage& p)
    {
        if (m_.CloseRequested)
            return Closed();
        sent_ = true;
        switch (WriteAcknowledged(link_, m_, WriteFrame(p.page, p.data))) {
        case Exchange::Closed: return Closed();
        case Exchange::TimedOut: return Fail(SettingsWriteEnd::NoAcknowledge, "Error Writing Setting to " + gv.ModelName);
        case Exchange::Done: break;
        }
        acknowledged_ = true;
        link_.DiscardInput();
        return Confirm(p.page, p.data);
    }

    // Reads a page back and compares it with what the unit must hold, as the log
    // read reads: again after a failed sum, a wrong length or silence; a reply equal
    // to what the unit must hold is taken, one that differs only when a second read
    // in a row agrees with it, so a reply hit on the line is never a failed write.
    // The image keeps the copy read: the rows stored after the write are decoded
    // from it.
    SettingsWriteEnd Confirm(int page, const QByteArray& data)
    {
        const PageDataBytes expected = DataOf(data);
        switch (link_.ReadPageAgreed(page, WriteTiming::ReadBackWindow, &expected)) {
        case PageReadResult::Closed: return Closed();
        case PageReadResult::TimedOut: return Fail(SettingsWriteEnd::ReadBackTimeOut, "Reading back time out.");
        case PageReadResult::ChecksumFailed: return FailAsleep();
        case PageReadResult::Good: break;
        }
        if (PageData(link_.Link.RxBuffer, page) != expected)
            return Fail(SettingsWriteEnd::Mismatch, "Read/Write data error.");
        return SettingsWriteEnd::Written;
    }

private:
    SettingsWriteEnd Fail(SettingsWriteEnd end, const QString& text) const
    {
        ShowError(acknowledged_ ? text + "\n" + MayHoldPart() : text);
        return end;
    }

    SettingsWriteEnd FailAsleep()
    {
        Fail(SettingsWriteEnd::ReadBackError, "Reading back error.");
        link_.Qor_Sleep();
        return SettingsWriteEnd::ReadBackError;
    }

    // Close ends the write where it is; the diver hears what the unit may hold
    // before the window goes.
    SettingsWriteEnd Closed() const
    {
        if (sent_)
            ShowError(MayHoldPart());
        return SettingsWriteEnd::Closed;
    }

    CommLink& link_;
    CommMembers& m_;
    bool sent_ = false;
    bool acknowledged_ = false;
};

// Writes the pages, each verified by its read-back; then reads every page the
// log read takes once more and compares it with what the unit must now hold:
// the pages as written, the others as read before. A write frame whose page
// number was hit on the line shows there.
SettingsWriteEnd WriteAndVerify(CommLink& link, CommMembers& m, const std::vector<WritePage>& pages)
{
    std::map<int, QByteArray> mustHold;
    for (int page = DevicePage::Identity; page >= 0; page = NextLogPage(page))
        mustHold[page] = PageBytes(link.Link.RxBuffer, page);
    PageWriter writer(link, m);
    for (const WritePage& p : pages) {
        const SettingsWriteEnd end = writer.Write(p);
        if (end != SettingsWriteEnd::Written)
            return end;
        mustHold[p.page] = p.data;
    }
    for (const auto& [page, data] : mustHold) {
        const SettingsWriteEnd end = writer.Confirm(page, data);
        if (end != SettingsWriteEnd::Written)
            return end;
    }
    return SettingsWriteEnd::Written;
}

// Stores the unit's rows from the image once every page was verified; false
// (having said so) when the log could not keep them.
bool StoreUnitRows(const CommMembers& m, const Image& image, const settings::SettingsValues& edited)
{
    try {
        settings::StoreWrittenSettings(LogDB(), gv.SelectedModelID, m.UnitSerialNo, edited,
                                       PageBytes(image, DevicePage::Settings),
                                       settings::DecodeLegs(LegPageBytes(image)), gv.DCVersion);
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "storing the written settings failed:" << e.Message();
        ShowWriteFailure(gv.ModelName + " holds the new settings, but the log could not keep them.");
        return false;
    }
}

} // namespace

QByteArray WriteFrame(int page, const QByteArray& data)
{
    QByteArray frame;
    frame.append(static_cast<char>(CmdWritePage));
    frame.append(static_cast<char>(page % 256));
    frame.append(static_cast<char>(page / 256));
    int sum = 0;
    for (char c : data) {
        frame.append(c);
        sum += static_cast<quint8>(c);
    }
    frame.append(static_cast<char>(sum % 256));
    return frame;
}

SettingsWriteEnd Qor_WriteDCSettings(CommLink& link, CommMembers& m, CommSurface& surface)
{
    if (m.CloseRequested)
        return SettingsWriteEnd::Closed;
    std::optional<settings::EditedSet> edited;
    try {
        edited = settings::ReadEditedSet(LogDB(), gv.SelectedModelID);
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "reading the edited settings failed:" << e.Message();
        ShowError("Could not save the dive computer settings.");
        link.Qor_Sleep();
        surface.RequestClose();
        return SettingsWriteEnd::DatabaseError;
    }
    if (!edited) {
        ShowError(gv.ModelName + " Settings data is missing. Process is terminated.");
        surface.RequestClose();
        return SettingsWriteEnd::EditedSetMissing;
    }
    QString refusal = settings::CheckSettingsValues(edited->row);
    if (refusal.isEmpty())
        refusal = settings::CheckLegs(edited->legs);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return SettingsWriteEnd::Refused;
    }
    const bool setClock = settings::ValueOf(edited->row, "SYSTEMCLOCK").ToLong() == settings::SetDeviceClock;
    const QByteArray block = PageBytes(link.Link.RxBuffer, DevicePage::Settings);

    link.ShowStatus("Writing Setting to " + gv.ModelName + " ...");
    {
        ScopedFlag busy(m.Busy);
        const SettingsWriteEnd end =
            WriteAndVerify(link, m, settings::BuildWritePages(block, edited->row, edited->legs));
        if (end != SettingsWriteEnd::Written)
            return end;
    }
    if (!StoreUnitRows(m, link.Link.RxBuffer, edited->row))
        return SettingsWriteEnd::DatabaseError;
    if (setClock)
        link.Qor_SetDateTime();
    link.ShowStatus("Writing Setting to " + gv.ModelName + "...Completed!");
    gv.SelectedSerialNo = m.UnitSerialNo;
    surface.RequestClose();
    return SettingsWriteEnd::Written;
}

} // namespace kvl
