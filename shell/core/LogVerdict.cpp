#include "shell/core/LogVerdict.h"

#include "platform/folders/FileId.h"
#include "shell/core/LogStore.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

const char kNotesSetting[] = "CheckedLogs";
constexpr int kKeptNotes = 16;   // the logs closed last; an older one is checked again
constexpr off_t kChangeCounterOffset = 24;

QString NoteOf(const LogFileState& state)
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(state.device)
        .arg(state.inode)
        .arg(state.size)
        .arg(state.modifiedNs)
        .arg(state.changeCounter);
}

QStringList Notes()
{
    const QString kept = ReadKvlSetting(kNotesSetting);
    return kept == QLatin1String(RegNotFound) ? QStringList() : kept.split(';', Qt::SkipEmptyParts);
}

void KeepNotes(const QStringList& notes)
{
    WriteKvlSetting(kNotesSetting, notes.mid(0, kKeptNotes).join(';'));
}

// The note for a file of the same device and inode, whatever its state: a file has one.
QString SameFilePrefix(const LogFileState& state)
{
    return QStringLiteral("%1/%2/").arg(state.device).arg(state.inode);
}

QStringList WithoutFile(const LogFileState& state)
{
    QStringList notes = Notes();
    notes.removeIf([&](const QString& note) { return note.startsWith(SameFilePrefix(state)); });
    return notes;
}

} // namespace

std::optional<LogFileState> LogFileStateAt(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat file {};
    unsigned char counter[4] = {};
    const std::optional<FileId> id = FileIdOf(fd);
    if (!id || ::fstat(fd, &file) != 0 || ::pread(fd, counter, sizeof counter, kChangeCounterOffset) != 4)
        return std::nullopt;
    return LogFileState{quint64(id->device),
                        quint64(id->inode),
                        qint64(file.st_size),
                        qint64(file.st_mtim.tv_sec) * 1'000'000'000 + file.st_mtim.tv_nsec,
                        quint32(counter[0]) << 24 | quint32(counter[1]) << 16 | quint32(counter[2]) << 8 | counter[3]};
}

bool TakeSoundVerdict(const QString& path)
{
    const std::optional<LogFileState> state = LogFileStateAt(path);
    if (!state || !Notes().contains(NoteOf(*state)))
        return false;
    KeepNotes(WithoutFile(*state));
    return true;
}

void NoteSoundVerdict(const QString& path)
{
    const std::optional<LogFileState> state = LogFileStateAt(path);
    if (!state)
        return;
    QStringList notes = WithoutFile(*state);
    notes.prepend(NoteOf(*state));
    KeepNotes(notes);
}

} // namespace kvl
