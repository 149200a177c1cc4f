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
#include "platform/runtime/Progress.h"
#include "shell/core/LogLock.h"

#include <QString>

#include <exception>
#include <functional>

namespace kvl {

// "\"<path>\" is damaged, so nothing was written to it."
QString DamagedLogText(const QString& path);

// The refusal of a write to the damaged log at path, worded by DamagedLogText.
class LogDamaged : public db::WriteRefused {
public:
    explicit LogDamaged(const QString& path);
};

// What a download says when the log turns out damaged after some of it went in: "The
// unit's settings and <stored> of <tried> dives were stored; the rest could not be written
// because \"<path>\" is damaged." (without the settings when they were not stored).
QString PartlyStoredText(const QString& path, bool settingsStored, int stored, int tried);

// What a download says when its dives went in but their lifetime dive numbers could not
// then be set: "The unit's settings and <stored> of <tried> dives were stored, but their
// lifetime dive numbers were not set." (without the settings when they were not stored).
QString NumbersNotSetText(bool settingsStored, int stored, int tried);

// Checks the whole file of log; throws LogDamaged when a page is claimed twice, the
// free list is broken, a page belongs to no one, or any table but the samples is
// damaged, its index keys included. The reason goes to the kvl.db category.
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
using CheckProgress = ProgressMade;

// What a write that waits for the check still running is given: the check, running on a
// thread of its own (finished says, without waiting, whether it is done).
using CheckWait = RunningWork;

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
class WriteNotWaited : public db::WriteHeld {
public:
    explicit WriteNotWaited(const QString& path);
};

// Called as the program closes log: when its check passed, every write to it went in and
// no other program changed it meanwhile (no other connection committed, and the file's
// size and times are as its own last write left them), the file as it is now is noted
// (NoteSoundVerdict) so that its next opening takes the verdict without checking it again.
void NoteVerdictAtClose(db::Database& log);

// Tells the diver once, as the open log opens, that it cannot be written; the log is
// still read, printed and exported. The refusal then counts as said (SkipUnaskedWrite).
void SayWhenLogCannotBeWritten();

// True when the open log takes writes (running the check if it has not run) or no log
// is open; else shows why, with the error icon, and returns false. For a write the diver
// asked for, as its road's first step, so that it stops before any work (a download,
// before the device is read). Where another program took the log's name, the diver is
// first offered to save the log under a new name; the copy saved takes the write.
bool LogTakesWrites();

// "Another program replaced \"<path>\", so nothing was written to it." (for a backup,
// "…, so nothing was backed up."; "removed" when no file has the name now): the log's
// name leads to another file than the one this window holds, or to none.
QString ReplacedLogText(const QString& path, LogUse use);

// For a write the program makes on its own (a form's save whenever it is left, the units
// taken from a dive shown): true when the open log refuses writes, so the write is to be
// skipped. The refusal is said the first time only; after the open or an asked-for write
// has said it, nothing more is said. A log whose name another program took is offered,
// once, to be saved under a new name; the copy saved takes the write.
bool SkipUnaskedWrite();

// Why no write to the open log can succeed now, or empty: the open log's refusal, another
// file (or none) under its name (ReplacedLogText), or "\"<path>\" cannot be written:
// <reason>." when its file or folder turned read-only after the open. A save that failed
// for such a cause holds no one on its form, as trying again cannot help; a full disk or
// a busy log is no such cause.
QString WriteRefusalCause();

// The diver's words for a read of the open log that failed on a road: the open log's
// refusal of writes (WriteRefusalCause) when it has one, else the failure's cause as
// ShowWriteFailure words it (DamagedLogText where the file is damaged), else its reason;
// never empty. Logs the failure.
QString ReadFailureText(const std::exception& error);

// Says a read of the log that failed, in the words of ReadFailureText, with the error icon.
void SayReadFailure(const std::exception& error);

// Runs read; when a read of the log fails on it, says so once (SayReadFailure) and
// returns false. True when it ran through.
template <class Read>
bool ReadOrSay(Read&& read)
{
    try {
        read();
        return true;
    } catch (const db::DbError& error) {
        SayReadFailure(error);
        return false;
    }
}

// The open log's refusal as damaged (DamagedLogText), or empty when it is not found so.
// For a read that found no row where the log must hold one: a damaged index can hide a
// row without the read failing.
QString DamagedLogRefusal();

// True when error says the log is damaged: the guard's refusal (LogDamaged) or damage a
// write met in the file. Nothing more is to be written to it, and its reads may fail.
bool WriteFoundDamage(const std::exception& error);

// Shows a write that failed, the one way every road shows it: the road's own message
// first, and beneath it why the write failed, in the diver's words: the guard's refusal,
// DamagedLogText where the file is damaged, ReplacedLogText where another file (or none)
// took its name, the read-only file or folder, a full disk, a busy log; else the open
// log's WriteRefusalCause; the message alone when no cause is known. Called in a catch
// block, failure is the exception being handled. Logs the failure's own reason.
void ShowWriteFailure(const QString& message, std::exception_ptr failure = std::current_exception(),
                      const QString& title = QStringLiteral("Error"));

// While one lives, the saves are those made as the diver leaves a form (or the
// program) without being asked: one that failed on a full disk says beneath its cause
// that what was typed is not saved (ShowWriteFailure), and the diver goes on instead of
// being held on the form until room is made.
class SaveOnLeaving {
public:
    SaveOnLeaving();
    ~SaveOnLeaving();
    SaveOnLeaving(const SaveOnLeaving&) = delete;
    SaveOnLeaving& operator=(const SaveOnLeaving&) = delete;
    // True when a failed save said that what was typed is not saved.
    bool ToldNotSaved() const { return told_; }

private:
    friend void ShowWriteFailure(const QString&, std::exception_ptr, const QString&);
    SaveOnLeaving* outer_;
    bool told_ = false;
};

// Runs write; when it throws, shows the failure under message (ShowWriteFailure) and
// returns false. True when the write ran through.
template <class Write>
bool WriteOrShow(const QString& message, Write&& write, const QString& title = QStringLiteral("Error"))
{
    try {
        write();
        return true;
    } catch (const std::exception&) {
        ShowWriteFailure(message, std::current_exception(), title);
        return false;
    }
}

} // namespace kvl
