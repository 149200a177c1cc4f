/*
 * Reads a file's device and inode with stat for a path, which follows links, or with fstat for an
 * open descriptor. It gives no value when the call fails.
 */
#include "platform/folders/FileId.h"

#include <QFile>

#include <sys/stat.h>

namespace kvl {

namespace {

FileId IdOf(const struct stat& file)
{
    return {file.st_dev, file.st_ino};
}

} // namespace

std::optional<FileId> FileIdAt(const QString& path)
{
    struct stat named {};
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return std::nullopt;
    return IdOf(named);
}

std::optional<FileId> FileIdOf(int descriptor)
{
    struct stat open {};
    if (::fstat(descriptor, &open) != 0)
        return std::nullopt;
    return IdOf(open);
}

} // namespace kvl
