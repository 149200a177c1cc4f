#pragma once
// The verdict of a log's whole-file check kept across sessions. When the program closes
// a log whose check passed and whose writes all went in, it notes the file as it left it
// (device, inode, size, modification time and SQLite's file change counter) in its own
// settings; a log opened again exactly so takes the verdict and is not checked again. A
// file changed by any other program, a copy, a file never seen, or a log whose session
// did not end in a close (killed) is checked as before: the note is taken away as the log
// opens, and only a clean close writes it again.

#include "platform/db/Db.h"

#include <QString>

#include <optional>

namespace kvl {

// A log file as its close left it.
struct LogFileState {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint32 changeCounter = 0;   // the header's bytes 24..27
    bool operator==(const LogFileState&) const = default;
};

// The file at path as it is now; none when it cannot be read.
std::optional<LogFileState> LogFileStateAt(const QString& path);

// True when the file at path is as a clean close of a checked log left it: its note is
// then taken away (the log's next clean close notes it again). False, taking nothing,
// for any other file.
bool TakeSoundVerdict(const QString& path);

// Notes the file at path, as it is now, as a checked log that a clean close left.
void NoteSoundVerdict(const QString& path);

} // namespace kvl
