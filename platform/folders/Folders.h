#pragma once
// The program folder, where the user's logs, backups, templates, download archives
// and the help file live, and the share folder the build or an install provides
// them from.

#include "platform/runtime/Progress.h"

#include <QString>

#include <functional>

namespace kvl {

// $KVL_HOME when set, else the user's data folder for the application "KVL".
QString ProgramFolder();

// Where the build provides the program's files: $KVL_SHARE_DIR when set, else
// "share" beside the program when it exists (a build), else "../share/kvl" from
// the program's folder (an install).
QString ShareFolder();

// Makes "Logs", "Backup", "Tpls" and "data" in the program folder and copies the
// templates, the sample log and the help file from the share folder where they
// are missing. A file already in the program folder is never replaced.
// Returns "" on success, else a text for the user saying what failed.
QString LayOutProgramFolder();

// Rewrites a chunk of a file being copied in place; offset is the chunk's position in the file.
using ChunkTransform = std::function<void(char* data, qint64 size, qint64 offset)>;

// Runs once the copy is written in full and on the disk, under its temporary name
// (written), just before it takes the target's place; a text it returns ("<file's
// absolute path>: <reason>") fails the copy, and the target stays as it was.
using BeforePlacing = std::function<QString(const QString& written)>;

// Copies source over target through a temporary file beside the target that is
// renamed at the end, so a failure leaves the target as it was and never half a
// file. `transform`, when given, rewrites each chunk on the way. Returns the number
// of bytes copied, or -1 on failure, with "<file's absolute path>: <reason>" in error
// when given. `progress` is told the bytes copied after each chunk and once more when
// the copy is on the disk; when it says stop, the copy ends with -1 and an empty error,
// the target as it was.
qint64 CopyFileReplacing(const QString& source, const QString& target, const ChunkTransform& transform = {},
                         QString* error = nullptr, const BeforePlacing& beforePlacing = {},
                         const WorkProgress& progress = {});

// Where the bytes of a copy come from: the name its failures are told by, its size, and
// a reader that fills data with up to size bytes from offset and returns how many it
// read (0 at the end), or -1 with why in reason.
struct CopySource {
    QString name;
    qint64 size = 0;
    std::function<qint64(char* data, qint64 size, qint64 offset, QString* reason)> read;
};

// CopyFileReplacing from a source that is read by its own reader (a file read through a
// handle that must stay the only one open on it).
qint64 CopyReplacing(const CopySource& source, const QString& target, const ChunkTransform& transform = {},
                     QString* error = nullptr, const BeforePlacing& beforePlacing = {},
                     const WorkProgress& progress = {});

} // namespace kvl
