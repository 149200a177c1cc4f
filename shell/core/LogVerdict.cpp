#include "shell/core/LogVerdict.h"

#include "platform/folders/FileId.h"
#include "platform/runtime/Logging.h"
#include "shell/core/LogStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>

namespace kvl {

namespace {

const char kNotesSetting[] = "CheckedLogs";
constexpr int kKeptNotes = 16;   // the logs closed last; an older one is checked again
constexpr qint64 kNsPerSecond = 1'000'000'000;
constexpr qint64 kFinestTrustedStepNs = 10'000'000;
// A close waits out a step this short, rather than leave a note the next opening cannot trust.
constexpr qint64 kLongestWaitAtCloseNs = 50'000'000;

// The bytes of a database file's header the note reads.
enum HeaderOffset : qint64 {
    kPageSizeAt = 16,        // 2 bytes; 1 stands for 65536
    kChangeCounterAt = 24,   // 4 bytes
    kFreeListTrunkAt = 32,   // 4 bytes: the first trunk page, 0 for none
    kHeaderBytes = 100,
};

// File systems by the magic number statfs tells.
enum FileSystemMagic : unsigned long {
    // Times in nanoseconds, set from the kernel's clock.
    kTmpfs = 0x01021994,
    kRamfs = 0x858458f6,
    kBtrfs = 0x9123683e,
    kXfs = 0x58465342,
    kOverlay = 0x794c7630,
    kZfs = 0x2fc12fc1,
    kF2fs = 0xf2f52010,
    kNtfs3 = 0x7366746e,
    kBcachefs = 0xca451a4e,
    // ext2, ext3 and ext4 share one: nanoseconds, or whole seconds in a small inode.
    kExt = 0xef53,
    // Whole seconds.
    kHfs = 0x4244,
    kHfsPlus = 0x482b,
};

constexpr qint64 kCoarseStepNs = 2 * kNsPerSecond;

qint64 NsOf(const timespec& time)
{
    return qint64(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

qint64 WallClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return NsOf(now);
}

quint32 BigEndian(const unsigned char* bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The main file of log's connection, to read as SQLite reads it.
sqlite3_file* MainFileOf(db::Database& log)
{
    sqlite3_file* file = nullptr;
    if (!log.IsOpen() || sqlite3_file_control(log.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file && file->pMethods ? file : nullptr;
}

bool ReadAt(sqlite3_file* file, QByteArray& into, qint64 offset)
{
    return file->pMethods->xRead(file, into.data(), int(into.size()), offset) == SQLITE_OK;
}

// The pages a first write touches: the header page, the free list's first trunk page
// and each tree's root page.
std::set<quint32> FirstWritePages(db::Database& log, quint32 freeListTrunk)
{
    std::set<quint32> pages{1};
    if (freeListTrunk != 0)
        pages.insert(freeListTrunk);
    const auto roots = log.OpenSnapshot(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 0"));
    for (; !roots->EOF(); roots->MoveNext())
        pages.insert(quint32(roots->Field(QStringLiteral("rootpage")).ToLong()));
    return pages;
}

// The digest of the pages a first write touches, with the header's counter; none when
// a page cannot be read.
std::optional<std::pair<QByteArray, quint32>> FirstPagesDigest(db::Database& log)
{
    sqlite3_file* file = MainFileOf(log);
    QByteArray header(kHeaderBytes, '\0');
    if (!file || !ReadAt(file, header, 0))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.constData());
    const quint32 sizeField = BigEndian(bytes + kPageSizeAt, 2);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    QByteArray page(pageSize, '\0');
    for (const quint32 number : FirstWritePages(log, BigEndian(bytes + kFreeListTrunkAt, 4))) {
        if (!ReadAt(file, page, (qint64(number) - 1) * pageSize))
            return std::nullopt;
        digest.addData(page);
    }
    return std::pair{digest.result(), BigEndian(bytes + kChangeCounterAt, 4)};
}

QString NoteOf(const LogFileState& state)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
        .arg(state.device)
        .arg(state.inode)
        .arg(state.times.size)
        .arg(state.times.modifiedNs)
        .arg(state.times.changedNs)
        .arg(state.changeCounter)
        .arg(QString::fromLatin1(state.firstPages.toHex()))
        .arg(state.notedNs);
}

enum NoteField { kDevice, kInode, kSize, kModified, kChanged, kCounter, kDigest, kNoted, kNoteFields };

// The state a note holds; none for a note of another form (an older program's).
std::optional<LogFileState> StateOf(const QString& note)
{
    const QStringList fields = note.split('/');
    if (fields.size() != kNoteFields)
        return std::nullopt;
    return LogFileState{fields[kDevice].toULongLong(),
                        fields[kInode].toULongLong(),
                        {fields[kSize].toLongLong(), fields[kModified].toLongLong(), fields[kChanged].toLongLong()},
                        fields[kCounter].toUInt(),
                        QByteArray::fromHex(fields[kDigest].toLatin1()),
                        fields[kNoted].toLongLong()};
}

bool SameFile(const LogFileState& a, const LogFileState& b)
{
    return a.device == b.device && a.inode == b.inode;
}

// The file is as the note left it, and no write after the note can have left its times so.
bool NoteHolds(const LogFileState& note, const LogFileState& now, qint64 granularityNs)
{
    return SameFile(note, now) && note.times == now.times && note.changeCounter == now.changeCounter &&
           note.firstPages == now.firstPages &&
           std::max(now.times.modifiedNs, now.times.changedNs) + granularityNs <= note.notedNs;
}

std::vector<LogFileState> WithoutFile(const LogFileState& state)
{
    std::vector<LogFileState> notes = SoundVerdictNotes();
    std::erase_if(notes, [&](const LogFileState& note) { return SameFile(note, state); });
    return notes;
}

} // namespace

std::optional<LogFileTimes> LogFileTimesAt(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    return LogFileTimes{qint64(file.st_size), NsOf(file.st_mtim), NsOf(file.st_ctim)};
}

namespace {

bool WholeSeconds(const timespec& time)
{
    return time.tv_nsec == 0;
}

// The kernel's clock tick, the step of a fine file system's times.
qint64 ClockTickNs()
{
    timespec tick{};
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return std::max(NsOf(tick), kFinestTrustedStepNs);
}

// An ext file system's step: whole seconds when the file's times and its folder's carry
// no fraction (a fine one leaves all three so once in many thousand writes).
qint64 ExtStepNs(const QByteArray& file, const QByteArray& folder)
{
    struct stat log {};
    struct stat holder {};
    if (::stat(file.constData(), &log) != 0 || ::stat(folder.constData(), &holder) != 0)
        return kCoarseStepNs;
    const bool seconds = WholeSeconds(log.st_mtim) && WholeSeconds(log.st_ctim) && WholeSeconds(holder.st_mtim);
    return seconds ? kNsPerSecond : ClockTickNs();
}

} // namespace

qint64 TimestampGranularityNs(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statfs system {};
    if (::statfs(name.constData(), &system) != 0)
        return kCoarseStepNs;
    switch (static_cast<unsigned long>(system.f_type) & 0xffffffffUL) {
    case kTmpfs: case kRamfs: case kBtrfs: case kXfs: case kOverlay: case kZfs: case kF2fs: case kNtfs3:
    case kBcachefs:
        return ClockTickNs();
    case kExt:
        return ExtStepNs(name, QFile::encodeName(QFileInfo(path).absolutePath()));
    case kHfs: case kHfsPlus:
        return kNsPerSecond;
    default:   // FAT, a network or FUSE file system, or one not known: as coarse as FAT
        return kCoarseStepNs;
    }
}

std::optional<LogFileState> LogFileStateOf(db::Database& log)
{
    if (!log.IsOpen() || log.NameMoved())
        return std::nullopt;
    const std::optional<FileId> id = FileIdAt(log.Path());
    const std::optional<LogFileTimes> times = LogFileTimesAt(log.Path());
    if (!id || !times)
        return std::nullopt;
    try {
        const auto pages = FirstPagesDigest(log);
        if (!pages)
            return std::nullopt;
        return LogFileState{quint64(id->device), quint64(id->inode), *times, pages->second, pages->first, 0};
    } catch (const db::DbError& error) {
        qCInfo(kvlDb, "%s: its first pages cannot be read: %s", qPrintable(log.Path()), error.what());
        return std::nullopt;
    }
}

bool TakeSoundVerdict(db::Database& log)
{
    const std::vector<LogFileState> notes = SoundVerdictNotes();
    if (notes.empty())
        return false;
    const std::optional<LogFileState> state = LogFileStateOf(log);
    if (!state)
        return false;
    const qint64 granularity = TimestampGranularityNs(log.Path());
    const bool holds = std::any_of(notes.begin(), notes.end(),
                                   [&](const LogFileState& note) { return NoteHolds(note, *state, granularity); });
    if (holds)
        KeepSoundVerdictNotes(WithoutFile(*state));
    return holds;
}

namespace {

// The file of log as it is now, once the file system's timestamp step since its last
// write has passed (waited for here when it is short): a write after the note then
// leaves other times.
std::optional<LogFileState> SettledStateOf(db::Database& log, qint64 granularityNs)
{
    std::optional<LogFileState> state = LogFileStateOf(log);
    if (!state || granularityNs > kLongestWaitAtCloseNs)
        return state;
    const qint64 early = std::max(state->times.modifiedNs, state->times.changedNs) + granularityNs - WallClockNs();
    if (early <= 0)
        return state;
    std::this_thread::sleep_for(std::chrono::nanoseconds(early));
    return LogFileStateOf(log);
}

} // namespace

void NoteSoundVerdict(db::Database& log, const LogFileTimes& lastOwnWrite)
{
    std::optional<LogFileState> state = SettledStateOf(log, TimestampGranularityNs(log.Path()));
    if (!state || state->times != lastOwnWrite) {
        qCInfo(kvlDb, "%s: written by another program since its last write here; not noted sound",
               qPrintable(log.Path()));
        return;
    }
    state->notedNs = WallClockNs();
    std::vector<LogFileState> notes = WithoutFile(*state);
    notes.insert(notes.begin(), *state);
    KeepSoundVerdictNotes(notes);
}

std::vector<LogFileState> SoundVerdictNotes()
{
    const QString kept = ReadKvlSetting(kNotesSetting);
    std::vector<LogFileState> notes;
    if (kept == QLatin1String(RegNotFound))
        return notes;
    for (const QString& note : kept.split(';', Qt::SkipEmptyParts)) {
        if (const std::optional<LogFileState> state = StateOf(note))
            notes.push_back(*state);
    }
    return notes;
}

void KeepSoundVerdictNotes(const std::vector<LogFileState>& notes)
{
    QStringList kept;
    for (const LogFileState& note : notes) {
        if (kept.size() < kKeptNotes)
            kept.append(NoteOf(note));
    }
    WriteKvlSetting(kNotesSetting, kept.join(';'));
}

} // namespace kvl
