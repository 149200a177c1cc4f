#pragma once
// The one way the program writes a file the diver keeps (exports, PDFs, backups,
// restored and new logs): the bytes go to a temporary file beside the target (an
// unnamed one where the file system has them, else an OwnTemporaryFile), and
// only once every write, the last flush and the sync to disk are known to have
// worked does it take the target's place. On any failure the target stays byte for
// byte as it was. (QSaveFile alone can report a commit as done when its last
// buffered write failed, leaving a cut-short file in place of a good one.)

#include "platform/folders/OwnTemporaryFile.h"

#include <QIODevice>
#include <QSaveFile>
#include <QString>

namespace kvl {

// Where the bytes wait until they take the target's place: in any temporary file, or in
// one with a name of its own, by which the whole written file can be checked first.
enum class Staging { AnyFile, NamedFile };

class VerifiedFile : public QIODevice {
public:
    explicit VerifiedFile(const QString& target, Staging staging = Staging::AnyFile);
    ~VerifiedFile() override;   // without Commit the target stays as it was

    // Opens the temporary file for writing; false, with errorString(), when it cannot.
    bool Open();
    // Writes all of bytes; false once any write has failed (later writes are refused).
    bool Write(const QByteArray& bytes);
    // Flushes, syncs and checks the written size, then puts the file in place of the
    // target. False, with errorString() and the target untouched, on any failure.
    bool Commit() { return Finish() && Place(); }
    // Commit's two halves: the written file made whole on the disk (dropped on failure),
    // then put in place of the target.
    bool Finish();
    bool Place();
    // Drops what was written; the target stays as it was.
    void Cancel();
    bool Failed() const { return failed_; }
    QString FileName() const { return save_.fileName(); }
    // The temporary file's name while it is written (Staging::NamedFile), else "".
    QString WrittenName() const { return ownTemporary_ ? own_.Path() : QString(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;
    // Remembers the first failure and its reason.
    void Fail(const QString& reason);

private:
    QFileDevice& File();
    bool WriteBuffer();

    QSaveFile save_;
    OwnTemporaryFile own_;
    Staging staging_;
    bool ownTemporary_ = false;   // named, or the file system has no unnamed temporary files
    QByteArray buffer_;
    qint64 written_ = 0;   // bytes that reached the file
    bool failed_ = false;
};

} // namespace kvl
