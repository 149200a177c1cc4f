#include "shell/core/LogRestore.h"

#include "platform/db/Db.h"
#include "platform/folders/Folders.h"
#include "platform/folders/OwnTemporaryFile.h"
#include "platform/runtime/Logging.h"
#include "shell/core/LogOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The journal files of the log at a path, taken out of the way of the backup that is
// to take the log's place.
class LeftJournals {
public:
    explicit LeftJournals(const QString& log) : log_(log) {}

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

// Copies the database as its connection sees it into staged, a temporary file opened
// beside its target; "" once it is there, else "<file's absolute path>: <reason>".
QString StageCopy(db::Database& from, OwnTemporaryFile& staged)
{
    if (!staged.Open())
        return QFileInfo(staged.Target()).absoluteFilePath() + QStringLiteral(": ") + staged.errorString();
    try {
        from.CopyTo(staged.Path());
        return {};
    } catch (const db::DbError& error) {
        qCWarning(kvlDb, "%s could not be copied: %s", qPrintable(from.Path()), error.what());
        return QFileInfo(staged.Target()).absoluteFilePath() + QStringLiteral(": ") + db::DiverText(error);
    }
}

// The backup as a log that keeps the rollback journal, in a temporary file beside the
// target: a backup that keeps a "-wal" is read through the database, which reads its
// "-wal" too (its main file alone may hold none of its rows); any other is used as it is.
class OrdinaryBackup {
public:
    OrdinaryBackup(const QString& source, const QString& target) : source_(source), staged_(target) {}

    // "" once Path() holds the backup, else "<file's absolute path>: <reason>".
    QString Stage()
    {
        if (!KeepsAWal(source_))
            return {};
        try {
            return StageCopy(*db::Database::Open(source_, db::OpenMode::ReadOnly), staged_);
        } catch (const db::DbError& error) {
            qCWarning(kvlDb, "%s could not be read: %s", qPrintable(source_), error.what());
            return QFileInfo(source_).absoluteFilePath() + QStringLiteral(": ") + db::DiverText(error);
        }
    }

    QString Path() const { return staged_.isOpen() ? staged_.Path() : source_; }

private:
    QString source_;
    OwnTemporaryFile staged_;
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

} // namespace

void TidySetAsideJournals(const QString& path)
{
    const QString log = FileBehindLinks(path);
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

QString RestoreBackup(const QString& source, const QString& target, const AskToTake& ask)
{
    CheckLogFile(source, LogUse::Restore);
    const auto lock = LockLog(target, LogUse::Restore, ask);
    TidySetAsideJournals(target);
    OrdinaryBackup backup(source, target);
    QString error = backup.Stage();
    if (!error.isEmpty())
        return NothingRestored(error);
    LeftJournals journals(FileBehindLinks(target));
    const auto checkThenClear = [&](const QString& copy) {
        const QString refusal = CheckCopy(copy, target);
        return refusal.isEmpty() ? journals.Clear() : refusal;
    };
    if (CopyFileReplacing(backup.Path(), target, {}, &error, checkThenClear) < 0) {
        journals.PutBack();
        return NothingRestored(error);
    }
    journals.Drop();
    return {};
}

QString SaveLogCopy(db::Database& log, const QString& target)
{
    OwnTemporaryFile staged(target);
    QString error = StageCopy(log, staged);
    if (error.isEmpty())
        error = CheckCopy(staged.Path(), target);
    if (error.isEmpty() && !staged.TakeTargetsPlace(true))
        error = QFileInfo(target).absoluteFilePath() + QStringLiteral(": ") + staged.errorString();
    return error;
}

namespace internal {
void OnRestoreCopy(std::function<void(const QString& copy)> hook)
{
    CopyHook() = std::move(hook);
}
} // namespace internal

} // namespace kvl
