/*
 * Finds the program and share folders, fills a new program folder from the share folder, and
 * copies files over a target through VerifiedFile. The target changes only once the whole copy is
 * on the disk. CopyFileReplacing opens the source and wraps it in a CopySource reader for
 * CopyReplacing, which runs the chunk loop, progress, the size check and the final placing.
 * LayOutProgramFolder uses CopyNew instead, built on OwnTemporaryFile with a rename that does not
 * replace, so files the user already has stay untouched.
 */
#include "platform/folders/Folders.h"

#include "platform/folders/OwnTemporaryFile.h"
#include "platform/folders/VerifiedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace kvl {

namespace {

// LayOutProgramFolder makes these folders first, because the share files below are copied into
// some of them.
const char* const kSubfolders[] = {"Logs", "Backup", "Tpls", "data"};
const char* const kShareFiles[] = {"Tpls/Dlg.tpl", "Tpls/dat.tpl", "Logs/Sample Diver.dlg", "KVL.html"};

// Copies source to target through a temporary file beside the target, so that a
// failure never leaves half a file and an existing target is never replaced.
QString CopyNew(const QString& source, const QString& target)
{
    QFile in(source);
    OwnTemporaryFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Could not read \"%1\": %2").arg(source, in.errorString());
    if (!out.Open())
        return QStringLiteral("Could not write in \"%1\": %2").arg(QFileInfo(target).path(), out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk before atEnd means a read error, and a short write means the disk took
        // only part of the chunk.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return QStringLiteral("Could not copy \"%1\" to \"%2\".").arg(source, target);
    }
    // TakeTargetsPlace(false) fails if a target appeared meanwhile, so it is never overwritten. On
    // every early return, out's destructor removes the temporary file.
    if (!out.flush() || !out.TakeTargetsPlace(false))
        return QStringLiteral("Could not copy \"%1\" to \"%2\".").arg(source, target);
    return {};
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    // A dangling symbolic link counts as present, so nothing is written where a broken link
    // stands.
    return info.exists() || info.isSymLink();
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("KVL_HOME");
    if (!home.isEmpty())
        return home;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ShareFolder()
{
    const QString share = qEnvironmentVariable("KVL_SHARE_DIR");
    if (!share.isEmpty())
        return share;
    const QDir programDir(QCoreApplication::applicationDirPath());
    if (programDir.exists(QStringLiteral("share")))
        return programDir.filePath(QStringLiteral("share"));
    return QDir::cleanPath(programDir.filePath(QStringLiteral("../share/kvl")));
}

qint64 CopyFileReplacing(const QString& source, const QString& target, const ChunkTransform& transform,
                         QString* error, const BeforePlacing& beforePlacing, const WorkProgress& progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QFileInfo(source).absoluteFilePath() + QStringLiteral(": ") + in.errorString();
        return -1;
    }
    // The offset is ignored: QFile reads on from where the last read ended, which matches because
    // CopyReplacing asks for consecutive chunks.
    const auto read = [&in](char* data, qint64 size, qint64, QString* reason) {
        const qint64 n = in.read(data, size);
        if (n < 0)
            *reason = in.errorString();
        return n;
    };
    // The size is taken once, here. CopyReplacing compares it with the bytes actually read to
    // notice a file that grew or shrank.
    return CopyReplacing({source, in.size(), read}, target, transform, error, beforePlacing, progress);
}

qint64 CopyReplacing(const CopySource& source, const QString& target, const ChunkTransform& transform,
                     QString* error, const BeforePlacing& beforePlacing, const WorkProgress& progress)
{
    const auto failed = [error](const QString& path, const QString& reason) {
        if (error)
            *error = QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + reason;
        return qint64(-1);
    };
    constexpr qint64 ChunkSize = 1 << 20;
    // A BeforePlacing check needs a name by which to open the written file, so it forces a named
    // temporary file.
    VerifiedFile out(target, beforePlacing ? Staging::NamedFile : Staging::AnyFile);
    if (!out.Open())
        return failed(target, out.errorString());
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    // True when progress says stop. The error is cleared so that the caller can tell a cancel from
    // a failure by its empty text.
    const auto stopped = [&] {
        if (!progress || progress(total, source.size))
            return false;
        if (error)
            error->clear();
        return true;
    };
    for (;;) {
        QString reason;
        const qint64 n = source.read(buffer.data(), ChunkSize, total, &reason);
        if (n < 0)
            return failed(source.name, reason);
        if (n == 0)
            break;
        // The transform rewrites the buffer in place before the write. total is still this chunk's
        // offset at this point.
        if (transform)
            transform(buffer.data(), n, total);
        if (out.write(buffer.constData(), n) != n)
            return failed(target, out.errorString());
        total += n;
        if (stopped())
            return -1;
    }
    // Example: a source sized 3 MiB that now reads only 2.5 MiB stops here with the change
    // message, before anything is placed.
    if (total != source.size)
        return failed(source.name, QStringLiteral("The file changed while it was copied."));
    if (!out.Finish())
        return failed(target, out.errorString());
    if (stopped())   // Cancel pressed while the copy went to the disk
        return -1;
    if (beforePlacing) {
        const QString refusal = beforePlacing(out.WrittenName());
        if (!refusal.isEmpty()) {
            // Drops the written file so the target keeps its old bytes.
            out.Cancel();
            if (error)
                *error = refusal;
            return -1;
        }
    }
    // Place renames the file over the target, and total is returned only once that succeeds.
    return out.Place() ? total : failed(target, out.errorString());
}

QString LayOutProgramFolder()
{
    const QDir home(ProgramFolder());
    for (const char* name : kSubfolders) {
        const QString path = home.filePath(QLatin1String(name));
        // mkpath also succeeds when the folder already exists, so laying out a second time is
        // harmless.
        if (!QDir().mkpath(path))
            return QStringLiteral("Could not make the folder \"%1\".").arg(QDir::toNativeSeparators(path));
    }
    const QDir share(ShareFolder());
    QStringList errors;
    for (const char* name : kShareFiles) {
        const QString source = share.filePath(QLatin1String(name));
        const QString target = home.filePath(QLatin1String(name));
        // A missing share file is skipped silently, and so is a target already present; only copy
        // failures reach errors.
        if (!QFileInfo::exists(source) || Exists(target))
            continue;
        const QString error = CopyNew(source, target);
        if (!error.isEmpty())
            errors << error;
    }
    // One line per failed file; empty when every copy worked or none was needed.
    return errors.join(u'\n');
}

} // namespace kvl
