#pragma once
// Putting a backup in the place of a log. A program killed while it wrote the old log
// leaves its unfinished writes in journal files beside it, which the database would
// roll into whatever file next bears the log's name: into the backup, whose rows it
// would change or damage. So they are dealt with before the backup takes the log's
// place.

#include "platform/db/Db.h"
#include "shell/core/LogLock.h"

#include <QString>

#include <functional>

namespace kvl {

// Restores the backup at source over the log at target. The backup is checked as a log
// is at opening and the target locked for the restore (asking through ask); either
// refusal throws LogRefused, with nothing changed. Under the lock the backup is written
// beside the file the target's name leads to (a backup that keeps a "-wal" through the
// database, as a log that keeps the rollback journal) and checked as a log again; only
// then are the old log's unfinished writes rolled back into it (or, where the database
// cannot do that, its journal files set aside), and the copy takes its place; what was
// set aside is then removed (or put back when the copy could not be put in place).
// Returns "" once the backup is in place, else "<file's absolute path>: <reason>" and
// a line saying that nothing was restored, with the old log as it was.
QString RestoreBackup(const QString& source, const QString& target, const AskToTake& ask);

// Deals with the journal files a restore that was stopped (killed) left set aside
// beside the log at path: a "-wal" of the log, which keeps one, goes back; the rest is
// removed. To be run with the log locked, before the database opens it.
void TidySetAsideJournals(const QString& path);

// Saves the log, as its connection sees it (the rows of a log whose file has lost its
// name too), to target through a temporary file beside it that is checked as a log
// before it takes target's place. Returns "" when saved, else "<file's absolute path>:
// <reason>", with target as it was.
QString SaveLogCopy(db::Database& log, const QString& target);

namespace internal {
// For tests: runs hook on each restore's copy, under its temporary name, before it is checked.
void OnRestoreCopy(std::function<void(const QString& copy)> hook);
} // namespace internal

} // namespace kvl
