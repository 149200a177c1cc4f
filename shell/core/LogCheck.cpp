#include "shell/core/LogCheck.h"

#include "platform/db/ReadWatch.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/folders/FileId.h"
#include "platform/runtime/Logging.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogOpen.h"
#include "shell/core/LogStore.h"
#include "shell/core/LogVerdict.h"
#include "shell/core/MainWindowHooks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kvl {

namespace {

// Enough for every message of a badly damaged file: the check stops at this many.
constexpr int kMaxMessages = 100000;

const char kSamplesTable[] = "DIVEDETAILS";

// The whole-file check's first row, one message a line: "ok" alone for a sound file,
// else the messages on the pages of every tree and the free list (the rows the check
// walks afterwards add only messages on single rows, which the tables' own checks see).
QStringList WholeFileMessages(db::Database& log)
{
    const QString first = log.Scalar(QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxMessages)).ToString();
    return first.split('\n', Qt::SkipEmptyParts);
}

// A page with two owners, or a free list that cannot be followed: a write could land on
// another table's rows, wherever the damage lies.
bool CrossesPages(const QString& message)
{
    return message.contains(QLatin1String("2nd reference"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("freelist"), Qt::CaseInsensitive);
}

bool SamplesDamaged(db::Database& log)
{
    try {
        const QString verdict = log.Scalar("PRAGMA quick_check(" + db::QuoteName(kSamplesTable) + ")").ToString();
        return verdict != QLatin1String("ok");
    } catch (const db::DbError&) {
        return true;
    }
}

bool OtherTablesSound(db::Database& log)
{
    try {
        CheckLogSoundness(log, LogUse::Open);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Why the messages refuse writes, or empty when they are the samples' own damage:
// damaged pages and pages cut off from their tree are blamed on the samples only when
// the samples' own check fails and every other table passes its own.
QString RefusalReason(db::Database& log, const QStringList& messages)
{
    if (messages == QStringList{QStringLiteral("ok")})
        return {};
    for (const QString& message : messages) {
        if (CrossesPages(message))
            return message;
    }
    if (!SamplesDamaged(log))
        return QStringLiteral("damage outside the samples: ") + messages.join(QLatin1String("; "));
    if (!OtherTablesSound(log))
        return QStringLiteral("damage in a table besides the samples");
    qCInfo(kvlDb, "%s: damage in the samples only, writes go on: %s", qPrintable(log.Path()),
           qPrintable(messages.join(QLatin1String("; ")).left(500)));
    return {};
}

// The first table whose rows and index keys disagree, with the check's verdict; empty
// when all agree. The pages' check does not compare an index's keys with its rows, and a
// write guided by a wrong key moves or grows the damage. The samples are left out as the
// open road leaves them out.
QString KeyMismatch(db::Database& log)
{
    for (const QString& table : CheckedTables(log)) {
        const QString verdict = log.Scalar("PRAGMA integrity_check(" + db::QuoteName(table) + ")").ToString();
        if (verdict != QLatin1String("ok"))
            return table + QStringLiteral(": ") + verdict;
    }
    return {};
}

// Why the whole file of log refuses writes, or empty when it takes them. Throws DbError
// when the check could not run (busy, out of memory, stopped): that is no verdict on the file.
QString PagesRefusal(db::Database& log)
{
    try {
        const QString reason = RefusalReason(log, WholeFileMessages(log));
        return reason.isEmpty() ? KeyMismatch(log) : reason;
    } catch (const db::DbError& error) {
        if (error.Number() != SQLITE_CORRUPT && error.Number() != SQLITE_NOTADB)
            throw;
        return error.Message();
    }
}

[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    qCWarning(kvlDb, "%s takes no writes: %s", qPrintable(path), qPrintable(reason.left(500)));
    throw LogDamaged(path);
}

} // namespace

LogDamaged::LogDamaged(const QString& path) : db::WriteRefused(DamagedLogText(path)) {}

QString DamagedLogText(const QString& path)
{
    return QStringLiteral("\"%1\" is damaged, so nothing was written to it.").arg(QDir::toNativeSeparators(path));
}

namespace {

// "The unit's settings and <stored> of <tried> dives", or "<stored> of <tried> dives".
QString StoredByDownload(bool settingsStored, int stored, int tried)
{
    const QString dives = QStringLiteral("%1 of %2 dives").arg(stored).arg(tried);
    return settingsStored ? QStringLiteral("The unit's settings and ") + dives : dives;
}

} // namespace

QString PartlyStoredText(const QString& path, bool settingsStored, int stored, int tried)
{
    return QStringLiteral("%1 were stored; the rest could not be written because \"%2\" is damaged.")
        .arg(StoredByDownload(settingsStored, stored, tried), QDir::toNativeSeparators(path));
}

QString NumbersNotSetText(bool settingsStored, int stored, int tried)
{
    return QStringLiteral("%1 were stored, but their lifetime dive numbers were not set.")
        .arg(StoredByDownload(settingsStored, stored, tried));
}

void CheckLogPages(db::Database& log)
{
    const QString reason = PagesRefusal(log);
    if (!reason.isEmpty())
        Refuse(log.Path(), reason);
}

QString UnwritableLogText(const QString& path)
{
    return QStringLiteral("\"%1\" cannot be written, so changes will not be saved.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// Why no write to log can succeed now, or empty. The journal goes beside the file the
// log's links lead to.
QString UnwritableReason(db::Database& log)
{
    const QString file = QFileInfo(log.Path()).canonicalFilePath();
    for (const QString& path : {file, QFileInfo(file).absolutePath()}) {
        if (faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
            return QString::fromLocal8Bit(strerror(errno));
    }
    if (sqlite3_db_readonly(log.Handle(), "main") == 1)
        return QStringLiteral("it is open for reading only");
    return {};
}

} // namespace

bool LogCannotBeWritten(db::Database& log)
{
    return !UnwritableReason(log).isEmpty();
}

namespace {

struct PageVerdict {
    bool ran = false;   // false: the check could not run, for the reason given
    QString reason;     // why the file refuses writes; empty when it takes them
};

// The whole-file check of the log at path on a read-only connection and a thread of its
// own, started at once. The verdict counts only while path names file, the log's file.
class BackgroundPageCheck {
public:
    BackgroundPageCheck(const QString& path, const std::optional<FileId>& file)
        : path_(path), file_(file), thread_([this] { Run(); })
    {
    }

    // Stops the check where it is and waits for its thread.
    ~BackgroundPageCheck()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (handle_)
                sqlite3_interrupt(handle_);
        }
        thread_.join();
    }

    BackgroundPageCheck(const BackgroundPageCheck&) = delete;
    BackgroundPageCheck& operator=(const BackgroundPageCheck&) = delete;

    // True once the verdict is in, waiting up to ms for it.
    bool WaitFor(int ms)
    {
        std::unique_lock lock(mutex_);
        return finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; });
    }

    PageVerdict Verdict()
    {
        std::lock_guard lock(mutex_);
        return verdict_;
    }

    // How far the check has come, by the pages its connection has read of the file: the
    // whole check reads at most about kReadsPerFilePage pages for each page of the file
    // (measured: 1.45 on a log of a few dives, 1.8 on 2,000 dives, 1.75 on 8,000). Never
    // done before the verdict is in.
    CheckProgress Progress()
    {
        std::lock_guard lock(mutex_);
        const qint64 total = std::max<qint64>(1, qint64(double(size_) * kReadsPerFilePage));
        if (done_)
            return {total, total};
        return {std::clamp<qint64>(watch_.PagesRead() * pageSize_.load(), 0, total - 1), total};
    }

private:
    void Run()
    {
        PageVerdict verdict = Check();
        if (verdict.ran && !NamesItsFile())
            verdict = {false, kNameTaken};
        std::lock_guard lock(mutex_);
        verdict_ = verdict;
        done_ = true;
        finished_.notify_all();
    }

    PageVerdict Check()
    {
        try {
            if (!NamesItsFile())
                return {false, kNameTaken};
            const auto log = db::Database::OpenWatched(path_, watch_, db::OpenMode::ReadOnly);
            pageSize_ = log->Scalar("PRAGMA page_size ;").ToLong();
            if (!Attach(log->Handle()))
                return {false, QStringLiteral("stopped")};
            struct Detach {
                BackgroundPageCheck& check;
                ~Detach() { check.Attach(nullptr); }
            } detach{*this};
            return {true, PagesRefusal(*log)};
        } catch (const std::exception& error) {
            return {false, QString::fromUtf8(error.what())};
        }
    }

    bool NamesItsFile() const { return file_ && FileIdAt(path_) == file_; }

    // Makes handle the connection a stop interrupts; false when stopping already.
    bool Attach(sqlite3* handle)
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        handle_ = handle;
        return true;
    }

    static constexpr char kNameTaken[] = "another file took its name";
    static constexpr double kReadsPerFilePage = 1.8;
    const QString path_;
    const std::optional<FileId> file_;
    const qint64 size_ = QFileInfo(path_).size();
    db::ReadWatch watch_;
    std::atomic<qint64> pageSize_ = 0;
    std::mutex mutex_;
    std::condition_variable finished_;
    sqlite3* handle_ = nullptr;
    bool stopping_ = false;
    bool done_ = false;
    PageVerdict verdict_;
    std::thread thread_;   // last: it starts once everything above is made
};

CheckWaiter& InstalledWaiter()
{
    static CheckWaiter waiter;
    return waiter;
}

constexpr int kWaitStepMs = 20;

int& WritesWaiting()
{
    static int waiting = 0;
    return waiting;
}

// The diver would not wait for the check: the writes of the same command are not made
// either, rather than each asking the diver to wait again.
bool& GaveUpWaiting()
{
    static bool gaveUp = false;
    return gaveUp;
}

// Waits until the check is done (true) or the waiter gave up (false).
bool WaitForCheck(BackgroundPageCheck& check)
{
    ++WritesWaiting();
    struct Done {
        ~Done() { --WritesWaiting(); }
    } done;
    if (const CheckWaiter& waiter = InstalledWaiter())
        return waiter({[&check] { return check.WaitFor(0); }, [&check] { return check.Progress(); }});
    while (!check.WaitFor(kWaitStepMs)) {
    }
    return true;
}

// The guard of a log's first write. The whole-file check starts on a thread of its own
// when the log is opened; the first write takes its verdict, waiting for it while it
// runs. A check that could not run there is run again on the write's own connection. A
// log a clean close left sound, and unchanged since, takes that verdict and is not checked.
class FirstWriteGuard {
public:
    // log: just opened, so that its path still names the file its connection holds.
    explicit FirstWriteGuard(db::Database& log)
        : log_(&log), handle_(log.Handle()), file_(FileIdAt(log.Path())), dataVersion_(DataVersion(log)),
          ownWrite_(LogFileTimesAt(log.Path()))
    {
        if (LogCannotBeWritten(log))
            return;
        if (TakeSoundVerdict(log)) {
            qCInfo(kvlDb, "%s: unchanged since it was closed sound; not checked again", qPrintable(log.Path()));
            passed_ = true;
            return;
        }
        running_ = std::make_unique<BackgroundPageCheck>(log.Path(), file_);
    }

    void operator()(db::Database& log)
    {
        const QString path = log.Path();
        if (LogCannotBeWritten(log)) {
            qCWarning(kvlDb, "%s takes no writes: it cannot be written", qPrintable(path));
            throw db::WriteRefused(UnwritableLogText(path));
        }
        if (passed_)
            return;
        if (!running_)
            running_ = std::make_unique<BackgroundPageCheck>(path, file_);
        if (waiting_)   // a write let in by the events the wait lets run
            throw db::WriteHeld();
        if (GaveUpWaiting())
            throw WriteNotWaited(path);
        waiting_ = true;
        QElapsedTimer waited;
        waited.start();
        bool finished = false;
        try {
            finished = WaitForCheck(*running_);
        } catch (...) {
            waiting_ = false;
            throw;
        }
        waiting_ = false;
        if (!finished) {
            GaveUpWaiting() = true;
            qCInfo(kvlDb, "%s: the write was not made after %lld ms; the check goes on", qPrintable(path),
                   waited.elapsed());
            throw WriteNotWaited(path);
        }
        qCInfo(kvlDb, "%s: the first write waited %lld ms for the check", qPrintable(path), waited.elapsed());
        const PageVerdict verdict = running_->Verdict();
        running_.reset();
        if (!verdict.ran) {
            qCInfo(kvlDb, "%s: the check beside the log could not run (%s); it runs on the log's own connection",
                   qPrintable(path), qPrintable(verdict.reason));
            CheckLogPages(log);
        } else if (!verdict.reason.isEmpty()) {
            Refuse(path, verdict.reason);
        }
        passed_ = true;
    }

    // True when the log's check passed, at a write or on its own since the opening, and
    // no other connection has changed the file since the opening.
    bool PassedUnchanged(db::Database& log)
    {
        if (&log != log_ || log.Handle() != handle_)
            return false;
        if (!passed_ && running_ && running_->WaitFor(0)) {
            const PageVerdict verdict = running_->Verdict();
            passed_ = verdict.ran && verdict.reason.isEmpty();
        }
        return passed_ && DataVersion(log) == dataVersion_;
    }

    // A write of this connection went into the file: what it left is the file as the
    // program itself last wrote it.
    void Committed() { ownWrite_ = LogFileTimesAt(log_->Path()); }

    // The size and times the file had after this connection's last write (or at the
    // opening); none when they could not be told.
    const std::optional<LogFileTimes>& LastOwnWrite() const { return ownWrite_; }

private:
    // Moves when another connection commits to the file; this one's own writes leave it.
    static qint64 DataVersion(db::Database& log)
    {
        try {
            return log.Scalar(QStringLiteral("PRAGMA data_version")).ToLong();
        } catch (const db::DbError&) {
            return -1;
        }
    }

    const db::Database* const log_;
    const sqlite3* const handle_;
    const std::optional<FileId> file_;
    const qint64 dataVersion_;
    std::optional<LogFileTimes> ownWrite_;
    std::unique_ptr<BackgroundPageCheck> running_;
    bool waiting_ = false;
    bool passed_ = false;
};

// The guard of each guarded log, by its handle (the main thread's only).
std::map<const db::Database*, std::weak_ptr<FirstWriteGuard>>& Guards()
{
    static std::map<const db::Database*, std::weak_ptr<FirstWriteGuard>> guards;
    return guards;
}

} // namespace

void InstallCheckWaiter(CheckWaiter waiter)
{
    InstalledWaiter() = std::move(waiter);
}

bool WriteWaitsForCheck()
{
    return WritesWaiting() > 0;
}

void WaitAgainForCheck()
{
    GaveUpWaiting() = false;
}

QString NotWaitedText(const QString& path)
{
    return QStringLiteral("You did not wait for the check of \"%1\" to end, so nothing was written to it.")
        .arg(QDir::toNativeSeparators(path));
}

WriteNotWaited::WriteNotWaited(const QString& path) : db::WriteHeld(NotWaitedText(path))
{
}

void GuardLogWrites(db::Database& log)
{
    WaitAgainForCheck();   // a log opened is a new start
    auto guard = std::make_shared<FirstWriteGuard>(log);
    auto& guards = Guards();
    std::erase_if(guards, [](const auto& entry) { return entry.second.expired(); });
    guards[&log] = guard;
    log.GuardWrites([guard](db::Database& guarded) { (*guard)(guarded); });
    log.AfterEachCommit([weak = std::weak_ptr(guard)] {
        if (const auto kept = weak.lock())
            kept->Committed();
    });
}

void NoteVerdictAtClose(db::Database& log)
{
    const auto found = Guards().find(&log);
    const std::shared_ptr<FirstWriteGuard> guard = found == Guards().end() ? nullptr : found->second.lock();
    if (!guard || !log.IsOpen() || !log.EveryWriteWentIn() || !guard->PassedUnchanged(log) ||
        !guard->LastOwnWrite())
        return;
    NoteSoundVerdict(log, *guard->LastOwnWrite());
}

namespace {

// The open log's first-write check; throws what the check throws. No log, nothing to check.
void CheckOpenLog()
{
    if (gv.DB && gv.DB->IsOpen())
        gv.DB->CheckWrites();
}

// The open log's refusal of writes, or empty when it takes them (or the check could not
// run: the write itself then says why).
QString OpenLogRefusal()
{
    try {
        CheckOpenLog();
    } catch (const db::WriteRefused& refused) {
        return refused.Reason();
    } catch (const db::DbError&) {
    }
    return {};
}

void SayRefusal(const QString& text)
{
    gv.WriteRefusalSaid = true;
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
}

} // namespace

void SayWhenLogCannotBeWritten()
{
    if (!gv.DB || !gv.DB->IsOpen() || !LogCannotBeWritten(*gv.DB))
        return;
    gv.WriteRefusalSaid = true;
    MsgBox(UnwritableLogText(gv.DB->Path()), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Warning"));
}

namespace {

// The first time the open log's name is found lost, the diver is told and offered to
// save the log under a new name; a copy saved so is the log in use from then on. True
// when the name is still lost.
bool NoticeReplacedLog()
{
    if (!LogNameReplaced())
        return false;
    if (gv.ReplacedLogOffered)
        return true;
    qCWarning(kvlDb, "another file or none has the name of the open log %s", qPrintable(gv.DB->Path()));
    gv.ReplacedLogOffered = true;
    CurrentMainWindowHooks().OfferToSaveReplacedLog();
    return LogNameReplaced();
}

QString CannotBeWrittenText(const db::Database& log, const QString& reason)
{
    return QStringLiteral("\"%1\" cannot be written: %2.").arg(QDir::toNativeSeparators(log.Path()), reason);
}

// "\"<path>\" cannot be written: <reason>." when the open log cannot be written now (its
// file or folder turned read-only after the open), else empty.
QString UnwritableCause()
{
    if (!gv.DB || !gv.DB->IsOpen())
        return {};
    const QString reason = UnwritableReason(*gv.DB);
    return reason.isEmpty() ? QString() : CannotBeWrittenText(*gv.DB, reason);
}

} // namespace

bool LogTakesWrites()
{
    NoticeReplacedLog();   // else the write says why it fails
    try {
        CheckOpenLog();
        return true;
    } catch (const db::WriteRefused& refused) {
        SayRefusal(refused.Reason());
    } catch (const db::DbError& error) {
        MsgBox(db::ExplainFailure(kvlDb(), error, "checking the log"), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Error"));
    }
    return false;
}

bool SkipUnaskedWrite()
{
    const QString refusal = OpenLogRefusal();
    if (refusal.isEmpty()) {
        if (NoticeReplacedLog())
            return true;
        // A cause found since the open is said once, under a road's own message.
        return gv.WriteRefusalSaid && !UnwritableCause().isEmpty();
    }
    if (!gv.WriteRefusalSaid)
        SayRefusal(refusal);
    return true;
}

QString WriteRefusalCause()
{
    const QString refusal = OpenLogRefusal();
    if (!refusal.isEmpty())
        return refusal;
    if (LogNameReplaced())
        return ReplacedLogText(gv.DB->Path(), LogUse::Open);
    return UnwritableCause();
}

QString ReplacedLogText(const QString& path, LogUse use)
{
    const QString what = use == LogUse::Backup ? QStringLiteral("nothing was backed up")
                                               : QStringLiteral("nothing was written to it");
    const QString how = QFileInfo::exists(path) ? QStringLiteral("replaced") : QStringLiteral("removed");
    return QStringLiteral("Another program %1 \"%2\", so %3.").arg(how, QDir::toNativeSeparators(path), what);
}

namespace {

// The cause of a failed write to log in the diver's words, or empty when none is known.
QString KnownWriteCause(db::Database& log, const db::DbError& error)
{
    if (dynamic_cast<const db::WriteRefused*>(&error) || dynamic_cast<const db::WriteHeld*>(&error))
        return error.Reason();
    if (error.Number() == SQLITE_CORRUPT || error.Number() == SQLITE_NOTADB)
        return DamagedLogText(log.Path());
    // The database refuses to write a file whose name now leads elsewhere, or nowhere.
    if (error.ExtendedNumber() == SQLITE_READONLY_DBMOVED || log.NameMoved())
        return ReplacedLogText(log.Path(), LogUse::Open);
    if (error.Number() == SQLITE_READONLY || error.Number() == SQLITE_CANTOPEN) {
        const QString reason = UnwritableReason(log);
        if (!reason.isEmpty())
            return CannotBeWrittenText(log, reason);
    }
    return db::KnownCause(error);
}

// The cause of the failure error, or empty: KnownWriteCause for the open log.
QString KnownFailureCause(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    return dbError && gv.DB && gv.DB->IsOpen() ? KnownWriteCause(*gv.DB, *dbError) : db::KnownCause(error);
}

} // namespace

QString ReadFailureText(const std::exception& error)
{
    qCWarning(kvlDb, "a read of the log failed: %s", error.what());
    const QString refusal = WriteRefusalCause();
    if (!refusal.isEmpty())
        return refusal;
    const QString cause = KnownFailureCause(error);
    return cause.isEmpty() ? QString::fromUtf8(error.what()) : cause;
}

void SayReadFailure(const std::exception& error)
{
    MsgBox(ReadFailureText(error), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
}

QString DamagedLogRefusal()
{
    if (!gv.DB || !gv.DB->IsOpen())
        return {};
    const QString refusal = OpenLogRefusal();
    return refusal == DamagedLogText(gv.DB->Path()) ? refusal : QString();
}

bool WriteFoundDamage(const std::exception& error)
{
    if (dynamic_cast<const LogDamaged*>(&error))
        return true;
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    return dbError && !dynamic_cast<const db::WriteRefused*>(dbError) &&
           (dbError->Number() == SQLITE_CORRUPT || dbError->Number() == SQLITE_NOTADB);
}

namespace {

SaveOnLeaving*& CurrentLeaving()
{
    static SaveOnLeaving* current = nullptr;
    return current;
}

} // namespace

SaveOnLeaving::SaveOnLeaving() : outer_(CurrentLeaving())
{
    CurrentLeaving() = this;
}

SaveOnLeaving::~SaveOnLeaving()
{
    CurrentLeaving() = outer_;
}

void ShowWriteFailure(const QString& message, std::exception_ptr failure, const QString& title)
{
    QString cause;
    bool refused = true;   // the cause is the log's refusal of every write
    bool full = false;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        qCWarning(kvlDb, "%s %s", qPrintable(message), error.what());
        cause = KnownFailureCause(error);
        refused = dynamic_cast<const db::WriteRefused*>(&error) || cause.isEmpty();
        const auto* dbError = dynamic_cast<const db::DbError*>(&error);
        full = dbError && dbError->Number() == SQLITE_FULL;
    }
    if (cause.isEmpty() && GaveUpWaiting() && gv.DB && gv.DB->IsOpen()) {
        cause = NotWaitedText(gv.DB->Path());   // no refusal: trying again once the check ends helps
        refused = false;
    }
    if (cause.isEmpty())
        cause = WriteRefusalCause();
    if (!cause.isEmpty() && refused)
        gv.WriteRefusalSaid = true;
    QString text = cause.isEmpty() ? message : message + u'\n' + cause;
    if (full && CurrentLeaving()) {
        text += QStringLiteral("\nWhat you typed is not saved.");
        CurrentLeaving()->told_ = true;
    }
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

} // namespace kvl
