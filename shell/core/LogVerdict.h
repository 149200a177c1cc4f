#pragma once
// The verdict of a log's whole-file check kept across sessions. When the program closes
// a log whose check passed and whose writes all went in, it notes the file as it left it
// in its own settings; a log opened again exactly so takes the verdict and is not checked
// again. The note holds only what the program saw: the file's device, inode, size,
// modification and change times (the change time no program can set back: a copy with
// its times kept, a file put back, a raw write all move it), SQLite's file change counter
// and a digest of the pages a first write touches (the header page, the free list's first
// trunk page, each tree's root page), so that damage the times do not show is caught
// where it matters. A file written after the program's own last write is not noted; nor
// is one whose times fall within the file system's timestamp granularity of the note,
// since a later write in the same tick would leave the times as they were. A file changed
// by any other program, a copy, a file never seen, or a log whose session did not end
// in a close (killed) is checked as before: the note is taken away as the log opens, and
// only a clean close writes it again.

#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kvl {

// A file's size and times, as a write leaves them.
struct LogFileTimes {
    qint64 size = 0;
    qint64 modifiedNs = 0;   // st_mtime
    qint64 changedNs = 0;    // st_ctime
    bool operator==(const LogFileTimes&) const = default;
};

// A log file as its close left it, and when that was noted.
struct LogFileState {
    quint64 device = 0;
    quint64 inode = 0;
    LogFileTimes times;
    quint32 changeCounter = 0;   // the header's bytes 24..27
    QByteArray firstPages;       // the digest of the pages a first write touches
    qint64 notedNs = 0;          // the wall clock when the note was taken
};

// The size and times of the file at path now; none when it cannot be asked.
std::optional<LogFileTimes> LogFileTimesAt(const QString& path);

// The smallest step of the times of the file system that holds path: the kernel's clock
// tick (no less than 10 ms) on a file system that keeps nanoseconds, 1 s on one that
// keeps seconds (an ext file system whose times have no fraction), else 2 s, as on FAT
// (also a network or FUSE file system, or one not known).
qint64 TimestampGranularityNs(const QString& path);

// The file of log as it is now, read through the log's own connection (no other
// descriptor is opened on it, which would drop the connection's locks); none when it
// cannot be read. notedNs is left 0.
std::optional<LogFileState> LogFileStateOf(db::Database& log);

// True when the file of log is as a clean close of a checked log left it, and its times
// lie a whole granularity step before the note: its note is then taken away (the log's
// next clean close notes it again). False, taking nothing, for any other file.
bool TakeSoundVerdict(db::Database& log);

// Notes the file of log, as it is now, as a checked log that a clean close left, unless
// its size or times are no longer lastOwnWrite (the file as the program's own last write,
// or the opening, left it): another program wrote to it since.
void NoteSoundVerdict(db::Database& log, const LogFileTimes& lastOwnWrite);

// The notes kept, the latest first; and to keep notes in their place.
std::vector<LogFileState> SoundVerdictNotes();
void KeepSoundVerdictNotes(const std::vector<LogFileState>& notes);

} // namespace kvl
