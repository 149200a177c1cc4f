#pragma once
// The check of a log's whole file before its first write. The open road checks each
// table but the samples (the bulk of a log) on its own, which cannot see one page claimed
// by two owners: a free list that names a page in use, or a schema entry rooted at
// another tree's page; nor an index key that no longer matches its row. A write into such a file overwrites the other owner's rows, so
// before the first write after the log is opened the whole file's structure is checked
// once and the verdict kept for the opened log. Damage confined to the samples' own
// pages stays accepted: a damaged profile says so when it is read, and the rest of the
// log is used and written.

#include "platform/db/Db.h"
#include "shell/core/LogLock.h"

#include <QString>

#include <functional>

namespace kvl {

// "\"<path>\" is damaged, so nothing was written to it."
QString DamagedLogText(const QString& path);

// What a download says when the log turns out damaged after some of it went in: "The
// unit's settings and <stored> of <tried> dives were stored; the rest could not be written
// because \"<path>\" is damaged." (without the settings when they were not stored).
QString PartlyStoredText(const QString& path, bool settingsStored, int stored, int tried);

// Checks the whole file of log; throws db::WriteRefused with DamagedLogText when a page
// is claimed twice, the free list is broken, a page belongs to no one, or any table but
// the samples is damaged, its index keys included. The reason goes to the kvl.db category.
void CheckLogPages(db::Database& log);

// "\"<path>\" cannot be written, so changes will not be saved."
QString UnwritableLogText(const QString& path);

// True when no write to log can succeed: SQLite opened it read-only (a read-only file or
// medium), or its folder cannot take the journal a write makes (a read-only folder,
// which SQLite finds only at the first write).
bool LogCannotBeWritten(db::Database& log);

// Makes log refuse every write with UnwritableLogText when it cannot be written, else
// take the verdict of CheckLogPages before its first write (Database::GuardWrites). The
// check starts now, on a read-only connection and a thread of its own, so that the window
// goes on while it runs; a write that comes before the verdict waits for it (through the
// installed CheckWaiter). A check that could not run there (busy, or another file took
// the log's name) runs at the write on the write's own connection, as it always did.
void GuardLogWrites(db::Database& log);

// How far the check has come: done of total (bytes read by the check, of what it reads in
// all as far as that can be told beforehand).
struct CheckProgress {
    qint64 done = 0;
    qint64 total = 0;
};

// What a write that waits for the check still running is given: finished waits a short
// while and says whether the check is done; progress says how far it has come.
struct CheckWait {
    std::function<bool()> finished;
    std::function<CheckProgress()> progress;
};

// How a write waits: returns true once finished said so, false when the diver would not
// wait. The write is then not made (it throws WriteNotWaited) and the check goes on: the
// next write waits for it again. No write goes in unchecked. The main window installs one
// that shows the wait with its progress and a Cancel; without one, the wait just blocks.
using CheckWaiter = std::function<bool(const CheckWait& wait)>;
void InstallCheckWaiter(CheckWaiter waiter);

// True while a write waits for the check: no other command may run then, nor may the
// log be closed under the write that waits.
bool WriteWaitsForCheck();

// A command starts: a write the diver would not wait for in the command before waits
// for the check again. Until then the writes of the command that gave up are not made.
void WaitAgainForCheck();

// "You did not wait for the check of \"<path>\" to end, so nothing was written to it."
QString NotWaitedText(const QString& path);

// A write the diver would not wait for: it was not made, and the check goes on.
class WriteNotWaited : public db::DbError {
public:
    explicit WriteNotWaited(const QString& path);
};

// Called as the program closes log: when its check passed, every write to it went in and
// no other program changed it meanwhile, the file as it is now is noted (NoteSoundVerdict)
// so that its next opening takes the verdict without checking it again.
void NoteVerdictAtClose(db::Database& log);

// Tells the diver once, as the open log opens, that it cannot be written; the log is
// still read, printed and exported. The refusal then counts as said (SkipUnaskedWrite).
void SayWhenLogCannotBeWritten();

// True when the open log takes writes (running the check if it has not run) or no log
// is open; else shows why, with the error icon, and returns false. For a write the diver
// asked for, as its road's first step, so that it stops before any work (a download,
// before the device is read).
bool LogTakesWrites();

// True when the open log's first-write check has refused writes (running it if it has
// not run). Says nothing: for a road that must not hold the diver on what it cannot save.
bool LogRefusesWrites();

// "Another program replaced \"<path>\", so nothing was written to it." (for a backup,
// "…, so nothing was backed up."; "removed" when no file has the name now): the log's
// name leads to another file than the one this window holds, or to none.
QString ReplacedLogText(const QString& path, LogUse use);

// For a write the program makes on its own (a form's save whenever it is left, the units
// taken from a dive shown): true when the open log refuses writes, so the write is to be
// skipped. The refusal is said the first time only; after the open or an asked-for write
// has said it, nothing more is said.
bool SkipUnaskedWrite();

// "<message>\n<why>" when no write to the open log can succeed now (WriteRefusalCause),
// else message: a write road's own message with the cause beneath it.
QString WithWriteRefusal(const QString& message);

// Why no write to the open log can succeed now, or empty: the open log's refusal, another
// file (or none) under its name (ReplacedLogText), or UnwritableCause. A save that failed
// for such a cause holds no one on its form, as trying again cannot help; a full disk or
// a busy log is no such cause.
QString WriteRefusalCause();

// "\"<path>\" cannot be written: <reason>." when the open log cannot be written now (its
// file or folder turned read-only after the open), else empty.
QString UnwritableCause();

// The diver's sentence for a write to log that failed: the guard's refusal, DamagedLogText
// where the file is damaged, ReplacedLogText where another file (or none) took its name,
// "\"<path>\" cannot be written: <reason>." where its file or folder is read-only, else
// the failure's known cause or the database's reason.
QString WriteFailureText(db::Database& log, const db::DbError& error);
// The cause of a failed write to the open log as WriteFailureText words it; empty when
// no cause is known (the road's own message then stands alone).
QString WriteFailureCause(const std::exception& error);

} // namespace kvl
