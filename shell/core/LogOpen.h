#pragma once
// The open road's checks: the locks that keep a second program window off a log, and
// the check that a file is a sound dive log (the tables and columns of the log schema,
// sound pages, the model row readable). Opening a log and restoring a backup both go through them, so
// a file is refused before anything is closed or replaced.

#include "platform/db/Db.h"
#include "shell/core/LogLock.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kvl {

// The tables whose pages are checked at open, each with its indexes: the schema and
// every table but the samples. The samples are the bulk of a log (checking them would
// cost the start-up many times over) and are read one dive at a time, where damage
// says so.
QStringList CheckedTables(db::Database& log);

// Throws LogRefused unless the open database has every table and column of the log
// schema and sound pages in every table but the samples. The reason goes to the kvl.db
// category.
void CheckLogSoundness(db::Database& log, LogUse use);

// True when the log knows the dive computer model this program serves.
bool HasServedModel(db::Database& log);

// The log at path opened in mode and checked, its model row read; throws LogRefused
// with the diver's sentence when it cannot be used. Every connection to a log opened
// for writing is made here, so each one gets the whole file checked before its first
// write (GuardLogWrites), whichever road opens it.
std::unique_ptr<db::Database> OpenSoundLog(const QString& path, db::OpenMode mode, LogUse use);

// Throws LogRefused (RefusalCause::NotServed) naming the log's file unless it knows the
// dive computer model this program serves.
void RefuseUnservedLog(db::Database& log);

// A log opened for this window with its lock. The lock comes first so that it is
// released after the database, as LogLock asks.
struct OpenedLog {
    std::unique_ptr<LogLock> lock;
    std::unique_ptr<db::Database> db;
};
// Opens the log at path (locked for this window, asking through ask before taking a
// lock whose owner cannot be seen; the journal files a stopped restore set aside
// beside it dealt with) and checks it as OpenSoundLog does; throws LogRefused with
// the diver's sentence when it cannot be used.
OpenedLog OpenCheckedLog(const QString& path, const AskToTake& ask = {});

// Checks the file at path as the open road checks a log, opening it read-only.
void CheckLogFile(const QString& path, LogUse use);

// The log at path opened read-only and checked as CheckLogFile does, inside a read
// transaction that stays open: until the caller ends it ("COMMIT") or closes the log, the
// file stays in the state that was checked, and another program's writes to it wait.
// Throws LogRefused as OpenSoundLog does ("…is in use by another program" for a file
// another program holds for longer than the database waits).
std::unique_ptr<db::Database> OpenLogHeldStill(const QString& path, LogUse use);

} // namespace kvl
