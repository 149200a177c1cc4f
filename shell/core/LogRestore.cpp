#include "shell/core/LogRestore.h"

#include "platform/db/Db.h"
#include "platform/folders/Folders.h"
#include "platform/folders/OwnTemporaryFile.h"
#include "platform/runtime/Logging.h"
#include "shell/core/LogOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvl {

namespace {

// The files beside a log in which the database keeps writes it has not finished.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
const char kWalSuffix[] = "-wal";

// Bytes 18 and 19 of a database's header: 2 when it keeps its writes in a "-wal".
constexpr int kJournalModeOffset = 18;
constexpr char kWalMode = 2;

std::function<void(const QString&)>& CopyHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

bool Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Where a restore sets a journal file aside while the backup takes the log's place.
QString AsideName(const QString& journal)
{
    const QFileInfo info(journal);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".kvl-set-aside"));
}

// True when the database file at path keeps its writes in a "-wal" (or a "-wal" lies
// beside it, which only such a database leaves).
bool KeepsAWal(const QString& path)
{
    if (QFileInfo::exists(path + QLatin1String(kWalSuffix)))
        return true;
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(kJournalModeOffset + 2) : QByteArray();
    return header.size() == kJournalModeOffset + 2 && header[kJournalModeOffset] == kWalMode
           && header[kJournalModeOffset + 1] == kWalMode;
}

// True when the backup open on log keeps its writes in a "-wal"; a failure to tell is
// left to the copy, which meets it again and says so.
bool KeepsAWal(db::Database& log)
{
    try {
        return log.Scalar("PRAGMA journal_mode").ToString() == QLatin1String("wal");
    } catch (const db::DbError& error) {
        qCWarning(kvlDb, "the journal mode of %s could not be read: %s", qPrintable(log.Path()), error.what());
        return false;
    }
}

// The journal files of the log at a path, taken out of the way of the backup that is
// to take the log's place.
class LeftJournals {
public:
    explicit LeftJournals(const QString& log) : log_(log) {}
    ~LeftJournals() { PutBack(); }
    LeftJournals(const LeftJournals&) = delete;
    LeftJournals& operator=(const LeftJournals&) = delete;

    // Rolls the old log's unfinished writes back into it, as the database does when a
    // connection that may write first reads it, then sets aside the journal files
    // still there. "" when none is left, else why one could not be set aside (what was
    // set aside is then put back).
    QString Clear()
    {
        if (Present().empty())
            return {};
        RollBack();
        for (const QString& journal : Present()) {
            const QString aside = AsideName(journal);
            if (!Rename(journal, aside)) {
                const QString reason = QFileInfo(journal).absoluteFilePath() + QStringLiteral(": ")
                                       + QString::fromLocal8Bit(std::strerror(errno));
                PutBack();
                return reason;
            }
            setAside_.push_back({journal, aside});
        }
        return {};
    }

    // The backup is in place: what was set aside belongs to a log that is gone.
    void Drop()
    {
        for (const auto& entry : std::exchange(setAside_, {}))
            QFile::remove(entry.aside);
    }

    // The backup was not put in place: the old log gets its journal files back.
    void PutBack()
    {
        for (const auto& entry : std::exchange(setAside_, {})) {
            if (!Rename(entry.aside, entry.journal))
                qCWarning(kvlDb, "%s could not be put back as %s", qPrintable(entry.aside), qPrintable(entry.journal));
        }
    }

private:
    std::vector<QString> Present() const
    {
        std::vector<QString> present;
        for (const char* suffix : kJournalSuffixes) {
            const QString journal = log_ + QLatin1String(suffix);
            if (QFileInfo::exists(journal))
                present.push_back(journal);
        }
        return present;
    }

    void RollBack() const
    {
        try {
            db::Database::Open(log_, db::OpenMode::ReadWrite);
        } catch (const db::DbError& error) {
            qCInfo(kvlDb, "the journal of %s could not be rolled back: %s", qPrintable(log_), error.what());
        }
    }

    struct SetAside {
        QString journal;
        QString aside;
    };
    QString log_;
    std::vector<SetAside> setAside_;
};

// "" when the copy written under its temporary name opens as a sound log, else why not.
QString CheckCopy(const QString& copy, const QString& target)
{
    if (CopyHook())
        CopyHook()(copy);
    try {
        CheckLogFile(copy, LogUse::Restore);
    } catch (const LogRefused& refusal) {
        qCWarning(kvlDb, "%s", qPrintable(refusal.Text()));
        return QFileInfo(target).absoluteFilePath() + QStringLiteral(": The copy does not open as a dive log.");
    }
    return {};
}

QString NothingRestored(const QString& error)
{
    return error + QStringLiteral("\nNothing was restored.");
}

// Reading a database whose header says it keeps a "-wal" makes one (and its "-shm")
// beside it, which a read-only connection leaves behind. Made before the backup is
// opened, this puts back its folder as it was found once the backup is closed: the
// database removes them itself when the last connection that may write closes.
class FolderAsFound {
public:
    explicit FolderAsFound(const QString& database)
        : database_(database), hadJournals_(QFileInfo::exists(database + QLatin1String(kWalSuffix))
                                            || QFileInfo::exists(database + QStringLiteral("-shm")))
    {
    }
    ~FolderAsFound()
    {
        if (hadJournals_ || !QFileInfo::exists(database_ + QLatin1String(kWalSuffix)))
            return;
        try {
            db::Database::Open(database_)->Scalar("SELECT count(*) FROM sqlite_schema");
        } catch (const db::DbError& error) {
            qCInfo(kvlDb, "the -wal made beside %s stays: %s", qPrintable(database_), error.what());
        }
    }
    FolderAsFound(const FolderAsFound&) = delete;
    FolderAsFound& operator=(const FolderAsFound&) = delete;

private:
    QString database_;
    bool hadJournals_;
};

} // namespace

// The backup, opened and checked, held in the state checked for as long as it is open.
struct HeldBackup {
    explicit HeldBackup(const QString& path) : asFound(path), db(OpenLogHeldStill(path, LogUse::Restore)) {}
    FolderAsFound asFound;   // closed after db
    std::unique_ptr<db::Database> db;
};

void TidyAfterStoppedRestore(const QString& path)
{
    const QString log = FileBehindLinks(path);
    RemoveEndedTemporaryFiles(log);
    for (const char* suffix : kJournalSuffixes) {
        const QString journal = log + QLatin1String(suffix);
        const QString aside = AsideName(journal);
        if (!QFileInfo::exists(aside))
            continue;
        // Only a "-wal" can hold rows: one set aside beside the log that keeps it goes back.
        const bool rowsOfThisLog = QLatin1String(suffix) == QLatin1String(kWalSuffix) && !QFileInfo::exists(journal)
                                   && KeepsAWal(log);
        if (rowsOfThisLog ? !Rename(aside, journal) : !QFile::remove(aside))
            qCWarning(kvlDb, "%s, set aside by a restore that was stopped, could not be %s", qPrintable(aside),
                      rowsOfThisLog ? "put back" : "removed");
    }
}

namespace {

// The first bytes of a rollback journal's header: its magic, zeros until the journal is synced.
constexpr int kJournalMagicBytes = 8;

// True when the journal at path is empty or its magic is all zeros: it holds nothing the
// database would roll back.
bool JournalNeverSynced(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray magic = file.read(kJournalMagicBytes);
    return std::all_of(magic.begin(), magic.end(), [](char byte) { return byte == 0; });
}

} // namespace

void RemoveColdJournal(const QString& path)
{
    const QString log = FileBehindLinks(path);
    const QString journal = log + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal) || !JournalNeverSynced(journal))
        return;
    try {
        auto db = db::Database::Open(log);
        sqlite3_busy_timeout(db->Handle(), 0);   // a write going on keeps its journal: no wait for it
        db->Execute("BEGIN IMMEDIATE");          // no other connection writes while this one holds the write lock
        if (JournalNeverSynced(journal) && !QFile::remove(journal))
            qCWarning(kvlDb, "the journal left beside %s could not be removed", qPrintable(log));
        db->Execute("ROLLBACK");
    } catch (const db::DbError& error) {
        qCInfo(kvlDb, "the journal left beside %s stays: %s", qPrintable(log), error.what());
    }
}

LogCopy::LogCopy(const QString& target) : staged_(std::make_unique<OwnTemporaryFile>(target)) {}

LogCopy::~LogCopy() = default;

QString LogCopy::Write(db::Database& log, const WorkProgress& progress)
{
    if (!staged_->Open())
        return QFileInfo(staged_->Target()).absoluteFilePath() + QStringLiteral(": ") + staged_->errorString();
    try {
        log.CopyTo(staged_->Path(), progress);
        return {};
    } catch (const db::DbError& error) {
        qCWarning(kvlDb, "%s could not be copied: %s", qPrintable(log.Path()), error.what());
        return QFileInfo(staged_->Target()).absoluteFilePath() + QStringLiteral(": ") + db::DiverText(error);
    }
}

QString LogCopy::Place(const BeforePlacing& beforePlacing)
{
    const QString target = staged_->Target();
    if (::fsync(staged_->handle()) != 0)
        return QFileInfo(target).absoluteFilePath() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    QString error = CheckCopy(staged_->Path(), target);
    if (error.isEmpty() && beforePlacing)
        error = beforePlacing(staged_->Path());
    if (error.isEmpty() && !staged_->TakeTargetsPlace(true))
        error = QFileInfo(target).absoluteFilePath() + QStringLiteral(": ") + staged_->errorString();
    return error;
}

BackupRestore::BackupRestore(const QString& source, const QString& target, const AskToTake& ask)
    : source_(source), target_(target), lock_(LockLog(target, LogUse::Restore, ask))
{
}

BackupRestore::~BackupRestore() = default;

QString BackupRestore::Run(const WorkProgress& progress)
{
    backup_ = std::make_unique<HeldBackup>(source_);
    TidyAfterStoppedRestore(target_);
    LeftJournals journals(FileBehindLinks(target_));
    QString error;
    // The database reads a "-wal" backup's rows wherever they are; any other is copied as
    // it is, byte for byte, while the backup stays held in the state that was checked.
    if (KeepsAWal(*backup_->db)) {
        LogCopy copy(target_);
        error = copy.Write(*backup_->db, progress);
        if (error.isEmpty())
            error = copy.Place([&](const QString&) {
                ReportProgress(progress, 1, 1);   // Cancel pressed while the copy went to the disk
                return journals.Clear();
            });
    } else {
        const auto checkThenClear = [&](const QString& copy) {
            const QString refusal = CheckCopy(copy, target_);
            return refusal.isEmpty() ? journals.Clear() : refusal;
        };
        if (CopyFileReplacing(source_, target_, {}, &error, checkThenClear, progress) < 0 && error.isEmpty())
            throw WorkStopped();
    }
    backup_.reset();
    if (!error.isEmpty())
        return NothingRestored(error);
    journals.Drop();
    // The lock holds the replaced log's last descriptor: closing it frees that file's
    // blocks, which takes a while for a big log, so it closes here and not in the window.
    lock_.reset();
    return {};
}

QString RestoreBackup(const QString& source, const QString& target, const AskToTake& ask,
                      const WorkProgress& progress)
{
    return BackupRestore(source, target, ask).Run(progress);
}

QString SaveLogCopy(db::Database& log, const QString& target, const WorkProgress& progress)
{
    LogCopy copy(target);
    const QString error = copy.Write(log, progress);
    return error.isEmpty() ? copy.Place() : error;
}

namespace {

// The bytes of the log open on log, one state of them while its read transaction lasts.
CopySource LogBytes(db::Database& log)
{
    const auto read = [&log](char* data, qint64 size, qint64 offset, QString* reason) -> qint64 {
        try {
            return log.ReadFileBytes(data, size, offset);
        } catch (const db::DbError& error) {
            *reason = db::DiverText(error);
            return -1;
        }
    };
    return {log.Path(), log.FileSize(), read};
}

} // namespace

QString BackUpLog(const QString& path, const QString& target, const WorkProgress& progress)
{
    QString error;
    try {
        auto log = db::Database::Open(path);
        log->Execute("BEGIN");
        log->Scalar("SELECT count(*) FROM sqlite_schema");   // the read lock, held until the log closes
        if (KeepsAWal(*log)) {
            LogCopy copy(target);
            error = copy.Write(*log, progress);
            return error.isEmpty() ? copy.Place() : error;
        }
        if (CopyReplacing(LogBytes(*log), target, {}, &error, {}, progress) < 0 && error.isEmpty())
            throw WorkStopped();
        return error;
    } catch (const db::DbError& failure) {
        qCWarning(kvlDb, "%s could not be backed up: %s", qPrintable(path), failure.what());
        return QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + db::DiverText(failure);
    }
}

namespace internal {
void OnRestoreCopy(std::function<void(const QString& copy)> hook)
{
    CopyHook() = std::move(hook);
}
} // namespace internal

} // namespace kvl
