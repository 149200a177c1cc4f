#pragma once
// Putting a backup in the place of a log. A program killed while it wrote the old log
// leaves its unfinished writes in journal files beside it, which the database would
// roll into whatever file next bears the log's name: into the backup, whose rows it
// would change or damage. So they are dealt with before the backup takes the log's
// place.

#include "platform/db/Db.h"
#include "platform/folders/Folders.h"
#include "platform/runtime/Progress.h"
#include "shell/core/LogLock.h"

#include <QString>

#include <functional>
#include <memory>

namespace kvl {

class OwnTemporaryFile;
struct HeldBackup;

// Restores the backup at source over the log at target, in two steps: the first on the
// thread that can ask the diver, the second where the window goes on while it runs.
class BackupRestore {
public:
    // Locks the target for the restore, asking through ask; a refusal throws LogRefused.
    BackupRestore(const QString& source, const QString& target, const AskToTake& ask);
    ~BackupRestore();
    BackupRestore(const BackupRestore&) = delete;
    BackupRestore& operator=(const BackupRestore&) = delete;

    // Opens the backup and checks it as a log is at opening, holding it in the state
    // checked (another program's write to it waits until the restore ends); a refusal
    // throws LogRefused with nothing changed (a backup that stays locked by another
    // program is "…in use by another program, so nothing was restored."). Then writes
    // the backup, that one state of it, beside the file the target's name leads to (a
    // backup that keeps a "-wal" through the database, as a log that keeps the rollback
    // journal) and checks it as a log again; only then are the old log's unfinished
    // writes rolled back into it (or, where the database cannot do that, its journal
    // files set aside), and the copy takes its place; what was set aside is then removed
    // (or put back when the copy could not be put in place). Returns "" once the backup
    // is in place, else "<file's absolute path>: <reason>" and a line saying that nothing
    // was restored, with the old log as it was. progress hears how far the copy has
    // come; when it says stop, throws WorkStopped with the old log byte for byte as it
    // was and nothing of the restore left beside it. Runs once, on any one thread.
    QString Run(const WorkProgress& progress = {});

private:
    QString source_;
    QString target_;
    std::unique_ptr<LogLock> lock_;
    std::unique_ptr<HeldBackup> backup_;   // closed before the lock is released
};

// Both steps of BackupRestore on this thread.
QString RestoreBackup(const QString& source, const QString& target, const AskToTake& ask,
                      const WorkProgress& progress = {});

// Deals with what a restore that was stopped (killed) left beside the log at path: the
// copy it was writing, with the database's journals of that copy, goes once its process
// has ended; of the journal files it set aside, a "-wal" of the log, which keeps one,
// goes back, and the rest is removed. To be run with the log locked, before the
// database opens it.
void TidyAfterStoppedRestore(const QString& path);

// Removes the rollback journal a program killed early in a write left beside the log at
// path, which the database never rolls back and never removes: one whose header was never
// written (SQLite writes the journal's magic only once the journal is on the disk; until
// then it is zeros, and such a journal is not hot), and only while a write lock of its own
// shows that no connection is writing the log now. A journal that may hold pages to roll
// back is left to the database. To be run with the log locked, before the database opens it.
void RemoveColdJournal(const QString& path);

// A copy of a log under a new name, in two steps: written on the thread of the log's
// connection, then put in place anywhere (where the window goes on while it runs).
class LogCopy {
public:
    explicit LogCopy(const QString& target);
    ~LogCopy();   // a copy not put in place is removed
    LogCopy(const LogCopy&) = delete;
    LogCopy& operator=(const LogCopy&) = delete;

    // Writes the log, as its connection sees it, to a temporary file beside target. ""
    // once written, else "<file's absolute path>: <reason>"; progress hears how far it
    // has come, and when it says stop, throws WorkStopped.
    QString Write(db::Database& log, const WorkProgress& progress = {});
    // Syncs the copy to the disk, checks it as a log, runs beforePlacing on it, and puts
    // it in target's place. "" once there, else "<file's absolute path>: <reason>", with
    // target as it was.
    QString Place(const BeforePlacing& beforePlacing = {});

private:
    std::unique_ptr<OwnTemporaryFile> staged_;
};

// Saves the log, as its connection sees it (the rows of a log whose file has lost its
// name too), to target through a temporary file beside it that is checked as a log
// before it takes target's place. Returns "" when saved, else "<file's absolute path>:
// <reason>", with target as it was. progress hears how far the copy has come; when it
// says stop, throws WorkStopped with nothing at target's name that was not there.
QString SaveLogCopy(db::Database& log, const QString& target, const WorkProgress& progress = {});

// Backs up the log at path to target: one state of it, copied while a read transaction
// of a connection of its own holds the log still (a write by another connection or program
// waits until the copy is whole), through a temporary file beside target that takes its
// place only once every byte is on the disk. A log that keeps the rollback journal is
// copied byte for byte; one that keeps a "-wal" is written through the database (as
// LogCopy does) and checked as a log. Returns "" once target holds the copy, else
// "<file's absolute path>: <reason>" with target as it was. progress hears how far the
// copy has come; when it says stop, throws WorkStopped with target as it was.
QString BackUpLog(const QString& path, const QString& target, const WorkProgress& progress = {});

namespace internal {
// For tests: runs hook on each restore's copy, under its temporary name, before it is checked.
void OnRestoreCopy(std::function<void(const QString& copy)> hook);
} // namespace internal

} // namespace kvl
