/*
 * Writes the shared text-export file. ExportSession opens a sink, either from the installed
 * factory or the file sink, and wraps it in an ExportFile. ExportFile encodes each line into a
 * buffer and hands it to the sink once the buffer reaches 64 KiB. Each step runs under Guard. A
 * character missing from Windows-1252 reopens the file in UTF-8 and replays every stored step, a
 * write error or other exception marks the outcome Failed, and ExportCancelled marks it Cancelled.
 * Finish flushes and commits. The cell and number helpers below format the values the exports
 * write.
 */
#include "reports/core/ExportFile.h"

#include "analysis/core/Profile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/folders/VerifiedFile.h"
#include "platform/runtime/Runtime.h"
#include "shell/core/Units.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace kvl {

QString ExportDelimiter;

namespace {

// 1 << 16 is 65536 bytes. The buffer reserves a quarter more, so the line that crosses this size
// normally fits without a reallocation.
constexpr qsizetype FlushSize = 1 << 16;

// The characters of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> HighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

class FileSink : public ExportSink {
public:
    // The file is opened at construction; IsOpen and ErrorText report how that went.
    explicit FileSink(const QString& path) : file_(path) { file_.Open(); }
    bool IsOpen() const override { return file_.isOpen(); }
    bool Write(const QByteArray& bytes) override { return file_.Write(bytes); }
    bool Commit() override { return file_.Commit(); }
    QString ErrorText() const override { return file_.errorString(); }

private:
    VerifiedFile file_;
};

ExportSinkFactory& InstalledSink()
{
    // Empty until InstallExportSink sets it; while empty, Open uses the file sink.
    static ExportSinkFactory factory;
    return factory;
}

// A line needs a character that Windows-1252 lacks: the body runs again in UTF-8.
struct NeedsUtf8 {};

struct WriteFailed {};

// Replaces every '.' by the regional separator. For example, "12.5" becomes "12,5" when the
// separator is a comma.
QString WithSeparator(QString text)
{
    const QChar separator = Runtime::DecimalSeparator();
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

} // namespace

std::unique_ptr<ExportSink> OpenExportFileSink(const QString& path)
{
    return std::make_unique<FileSink>(path);
}

void InstallExportSink(ExportSinkFactory factory)
{
    InstalledSink() = std::move(factory);
}

// Each UTF-16 unit becomes exactly one byte, so the buffer grows by text.size() up front. Units
// below 0x80 or from 0xA0 to 0xFF are copied as they are. Any other unit found at index i of
// HighControls becomes byte 0x80 + i.
bool ToWindows1252(QStringView text, QByteArray& bytes)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = static_cast<char>(u);
            continue;
        }
        const auto at = std::find(HighControls.begin(), HighControls.end(), u);
        if (at == HighControls.end()) {
            // On a miss the bytes added for this text are dropped, leaving bytes as they were
            // before the call.
            bytes.resize(start);
            return false;
        }
        *out++ = static_cast<char>(0x80 + (at - HighControls.begin()));
    }
    return true;
}

ExportFile::ExportFile(ExportSink& sink, bool utf8) : sink_(sink), utf8_(utf8)
{
    buffer_.reserve(FlushSize + FlushSize / 4);
}

// In Windows-1252 mode a character the code page lacks throws NeedsUtf8, which
// ExportSession::Guard turns into a UTF-8 restart.
void ExportFile::Append(QStringView text)
{
    if (utf8_)
        buffer_.append(text.toUtf8());
    else if (!ToWindows1252(text, buffer_))
        throw NeedsUtf8{};
}

void ExportFile::EndLine()
{
    buffer_.append("\r\n", 2);
    // The buffer is flushed only at a line end, so the sink always receives whole lines.
    if (buffer_.size() >= FlushSize)
        Flush();
}

void ExportFile::Line(const QString& text)
{
    Append(text);
    EndLine();
}

void ExportFile::Cells(std::initializer_list<QStringView> cells, QStringView delimiter)
{
    bool first = true;
    for (const QStringView cell : cells) {
        if (!first)
            Append(delimiter);
        first = false;
        // Only cells holding the delimiter are quoted; an empty delimiter quotes nothing.
        if (!delimiter.isEmpty() && cell.contains(delimiter))
            Append(DelimitedCell(cell.toString(), delimiter.toString()));
        else
            Append(cell);
    }
    EndLine();
}

void ExportFile::Flush()
{
    if (buffer_.isEmpty())
        return;
    // A sink write error throws WriteFailed, which Guard turns into a Failed outcome carrying the
    // sink's error text.
    if (!sink_.Write(buffer_))
        throw WriteFailed{};
    buffer_.resize(0);   // keeps its room for the next lines
}

ExportSession::ExportSession(QString path) : path_(std::move(path))
{
    // A target that cannot be opened leaves the session Failed with no file_, so every Run and
    // Finish does nothing.
    Open();
}

ExportSession::~ExportSession() = default;

bool ExportSession::Open()
{
    // Dropping the old sink first matters on the UTF-8 restart: the uncommitted first attempt goes
    // before the new one opens.
    Close();
    sink_ = InstalledSink() ? InstalledSink()(path_) : OpenExportFileSink(path_);
    if (!sink_->IsOpen()) {
        Fail(sink_->ErrorText());
        return false;
    }
    file_ = std::make_unique<ExportFile>(*sink_, utf8_);
    return true;
}

void ExportSession::Close()
{
    file_.reset();
    sink_.reset();
}

// The outcome is rebuilt, so incomplete blocks noted so far are dropped. The error names the
// absolute path, then the reason.
void ExportSession::Fail(const QString& reason)
{
    outcome_ = ExportOutcome{};
    outcome_.status = ExportOutcome::Failed;
    outcome_.error = QFileInfo(path_).absoluteFilePath() + ": " + reason;
    Close();
}

// Runs write, turning what it throws into the outcome; true when a line needs UTF-8.
bool ExportSession::Guard(const std::function<void()>& write)
{
    // Only NeedsUtf8 yields true. Every other exception leaves the session stopped, and a normal
    // return gives false.
    try {
        write();
        return false;
    } catch (const NeedsUtf8&) {
        return true;
    } catch (const WriteFailed&) {
        Fail(sink_->ErrorText());
    } catch (const ExportCancelled&) {
        Cancel();
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return false;
}

void ExportSession::Run(ExportStep step)
{
    // No file_ means Open failed, so there is nothing to write to.
    if (Stopped() || !file_)
        return;
    if (utf8_) {   // nothing left to run again
        Guard([&] { step(*file_, outcome_); });
        return;
    }
    // The step is stored before it runs, so the replay includes the step that needed UTF-8.
    steps_.push_back(std::move(step));
    if (!Guard([this] { steps_.back()(*file_, outcome_); }))
        return;
    // Every character has a UTF-8 form, so the second run needs no further switch.
    utf8_ = true;
    if (!Open())
        return;
    // The replay adds the incomplete dives again, so the list from the first attempt is cleared.
    outcome_.incomplete.clear();
    Guard([this] {
        for (const ExportStep& again : steps_)
            again(*file_, outcome_);
    });
}

// The sink is dropped without Commit, so nothing is put in place of the target.
void ExportSession::Cancel()
{
    outcome_ = ExportOutcome{};
    outcome_.status = ExportOutcome::Cancelled;
    Close();
}

ExportOutcome ExportSession::Finish()
{
    // Commit runs only if the final flush left the session Done. Closing and clearing the steps
    // make a second Finish return the same outcome without writing.
    if (!Stopped() && file_) {
        Guard([this] { file_->Flush(); });
        if (!Stopped() && !sink_->Commit())
            Fail(sink_->ErrorText());
    }
    Close();
    steps_.clear();
    return outcome_;
}

ExportOutcome WriteExportFile(const QString& path, const ExportStep& body)
{
    ExportSession session(path);
    session.Run(body);
    return session.Finish();
}

void ShowExportOutcome(const ExportOutcome& outcome)
{
    switch (outcome.status) {
    case ExportOutcome::Cancelled:
        return;
    case ExportOutcome::Failed:
        MsgBox(QString(ExportFailed) + "\n" + outcome.error, MsgButtons::OK, MsgIcon::Critical, ExportTitle);
        return;
    case ExportOutcome::Done:
        break;
    }
    // For example, incomplete {12, 40} ends the message with "(LTD #): 12, 40." under an
    // exclamation icon.
    if (outcome.incomplete.empty()) {
        MsgBox(ExportCompleted, MsgButtons::OK, MsgIcon::Information, ExportTitle);
        return;
    }
    QStringList numbers;
    for (const qint64 ltd : outcome.incomplete)
        numbers << QString::number(ltd);
    MsgBox(QString(ExportCompleted) + "\nThe details of these dives could not be read in full (LTD #): "
               + numbers.join(", ") + ".",
           MsgButtons::OK, MsgIcon::Exclamation, ExportTitle);
}

QString DelimitedCell(const QString& text, const QString& delimiter)
{
    // For example, with ";" the text a;"b" becomes "a;""b""", and text without ";" stays as it is.
    if (delimiter.isEmpty() || !text.contains(delimiter))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DelimitedLine(const QStringList& cells, const QString& delimiter)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += DelimitedCell(cells[i], delimiter);
    }
    return line;
}

QString PlainText(const db::Value& value)
{
    // Only real values get the regional separator; integers and text keep ToString's form.
    if (value.IsReal())
        return WithSeparator(value.ToString());
    return value.ToString();
}

QString Pictured(double value, const char* picture)
{
    return Format(value, QLatin1StringView(picture), Runtime::DecimalSeparator());
}

QString ElapsedText(const db::Value& seconds)
{
    if (seconds.IsNull())
        return {};
    // Integer seconds go to ElapsedTimeText and other numbers to ElapsedSecondsText.
    return seconds.IsInteger() ? profile::ElapsedTimeText(seconds.ToLong()) : profile::ElapsedSecondsText(seconds.ToDouble());
}

QString SampleDepthText(const db::Value& feet, bool feetUnits)
{
    if (feet.IsNull())
        return {};
    // The stored depth is in feet: feet print with "###0", and meters are converted with FtToM and
    // print with one decimal.
    return feetUnits ? Pictured(feet.ToDouble(), "###0") + " FT" : Pictured(FtToM(feet), "####.0") + " M";
}

QString SampleTempText(const db::Value& fahrenheit, bool fahrenheitUnits)
{
    if (fahrenheit.IsNull())
        return {};
    return fahrenheitUnits ? PlainText(fahrenheit) : Pictured(FToC(fahrenheit), "###.0");
}

QString MaxDepthText(const db::Value& feet, bool feetUnits)
{
    if (feet.IsNull())
        return {};
    // Unlike SampleDepthText, the feet value prints as stored through PlainText, not by a picture.
    return feetUnits ? PlainText(feet) + " FT" : Pictured(FtToM(feet), "####.0") + " M";
}

QString MinTempText(const db::Value& fahrenheit, bool fahrenheitUnits)
{
    if (fahrenheit.IsNull())
        return {};
    // Celsius goes through SingleToText before the separator swap; Fahrenheit prints as stored.
    return fahrenheitUnits ? PlainText(fahrenheit) + " F" : WithSeparator(SingleToText(FToC(fahrenheit))) + " C";
}

} // namespace kvl
