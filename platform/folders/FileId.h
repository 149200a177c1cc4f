#pragma once
// A file known by its device and inode: the same file under every link and name, and
// another file once a different one is put in its name's place.

#include <QString>

#include <optional>
#include <sys/types.h>

namespace kvl {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// The file path names now, its links followed; none when it names none.
std::optional<FileId> FileIdAt(const QString& path);
// The file open on descriptor; none when it cannot be asked.
std::optional<FileId> FileIdOf(int descriptor);

} // namespace kvl
