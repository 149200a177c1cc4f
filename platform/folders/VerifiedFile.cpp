/*
 * Gathers written bytes in its own buffer and writes them to the handle of either a QSaveFile or
 * an OwnTemporaryFile, counting each byte that reaches the file. Open picks the staging file.
 * Finish writes the rest, syncs, and checks the size on disk against that count, and Place renames
 * the file over the target. The first failure is kept with its reason; after it, writes return -1
 * and Finish and Place refuse. Cancel, which the destructor also runs, drops whatever staging file
 * is open.
 */
#include "platform/folders/VerifiedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kvl {

namespace {
constexpr qsizetype kBufferSize = 1 << 16;
} // namespace

VerifiedFile::VerifiedFile(const QString& target, Staging staging) : save_(target), own_(target), staging_(staging) {}

VerifiedFile::~VerifiedFile()
{
    Cancel();
}

QFileDevice& VerifiedFile::File()
{
    // Open sets ownTemporary_, so before Open this is always save_.
    return ownTemporary_ ? static_cast<QFileDevice&>(own_) : save_;
}

bool VerifiedFile::Open()
{
    // A named staging file is taken when one is asked for, or when the folder refuses unnamed
    // files.
    ownTemporary_ = staging_ == Staging::NamedFile || !UnnamedTemporaryFilesWork(QFileInfo(own_.Target()).path());
    if (!(ownTemporary_ ? own_.Open() : save_.open(QIODevice::WriteOnly))) {
        Fail(File().errorString());
        return false;
    }
    failed_ = false;
    written_ = 0;
    buffer_.clear();
    // Unbuffered keeps QIODevice from holding bytes of its own. All buffering is buffer_'s, so
    // written_ counts exactly what reached the file.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool VerifiedFile::Write(const QByteArray& bytes)
{
    return write(bytes) == bytes.size() && !failed_;
}

qint64 VerifiedFile::writeData(const char* data, qint64 length)
{
    if (failed_)
        return -1;
    buffer_.append(data, length);
    // Bytes wait until 64 KiB have gathered; a failure then is reported on this write rather than
    // at Finish.
    if (buffer_.size() >= kBufferSize && !WriteBuffer())
        return -1;
    return length;
}

// Writes the buffered bytes to the file itself, so that a failure keeps errno's cause:
// QFileDevice reports a write the disk took only part of without any text.
bool VerifiedFile::WriteBuffer()
{
    const int handle = File().handle();
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(handle, buffer_.constData() + done, size_t(buffer_.size() - done));
        // The call was interrupted by a signal before it wrote anything, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write sets no errno, so Fail gets an empty reason and uses its generic
            // text.
            Fail(n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString());
            return false;
        }
        done += n;
        written_ += n;
    }
    buffer_.clear();
    return true;
}

void VerifiedFile::Fail(const QString& reason)
{
    // Only the first reason is kept, so a later failure cannot hide the cause.
    if (failed_)
        return;
    failed_ = true;
    setErrorString(reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason);
}

bool VerifiedFile::Finish()
{
    QFileDevice& file = File();
    if (!file.isOpen())
        Fail(QStringLiteral("The file was not opened."));
    if (!failed_)
        WriteBuffer();
    if (!failed_ && ::fsync(file.handle()) != 0)
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Example: if 100000 bytes were counted but the file reports 98304, the file is refused even
    // though every write call succeeded.
    if (!failed_ && (file.error() != QFileDevice::NoError || file.size() != written_))
        Fail(file.errorString());
    if (failed_) {
        Cancel();
        return false;
    }
    return true;
}

bool VerifiedFile::Place()
{
    if (failed_)
        return false;
    QFileDevice& file = File();
    // Only the QIODevice side is closed here; TakeTargetsPlace or commit closes the staging file
    // itself.
    QIODevice::close();
    if (!(ownTemporary_ ? own_.TakeTargetsPlace(true) : save_.commit())) {
        Fail(file.errorString());
        return false;
    }
    return true;
}

void VerifiedFile::Cancel()
{
    own_.Remove();
    if (save_.isOpen()) {
        save_.cancelWriting();
        save_.commit();   // after cancelWriting only removes the temporary file
    }
    if (isOpen())
        QIODevice::close();
}

} // namespace kvl
