// The file layer under a watched connection: SQLite's own one, with every read of the
// database file passed through the connection's ReadWatch.
#include "platform/db/DbInternal.h"
#include "platform/db/ReadWatch.h"

#include <QFile>
#include <QUrl>

#include <mutex>

namespace kvl::db {

namespace {

constexpr char kVfsName[] = "kvl-watched";
constexpr char kWatchParameter[] = "kvlwatch";

// A file of the watched layer: the real file follows it in the same allocation.
struct WatchedFile {
    sqlite3_file base;
    ReadWatch* watch;   // nullptr for a journal or another file
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<WatchedFile*>(file)->Real();
}

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (watched->watch && !watched->watch->TakeRead())
        return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

// Every other call goes to the real file as it came.
template <auto Member, typename... Args>
int Forward(sqlite3_file* file, Args... args)
{
    return (Real(file)->pMethods->*Member)(Real(file), args...);
}

int Close(sqlite3_file* file)
{
    return Forward<&sqlite3_io_methods::xClose>(file);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

const sqlite3_io_methods kMethods{
    3,
    Close,
    Read,
    Forward<&sqlite3_io_methods::xWrite, const void*, int, sqlite3_int64>,
    Forward<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    Forward<&sqlite3_io_methods::xSync, int>,
    Forward<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    Forward<&sqlite3_io_methods::xLock, int>,
    Forward<&sqlite3_io_methods::xUnlock, int>,
    Forward<&sqlite3_io_methods::xCheckReservedLock, int*>,
    Forward<&sqlite3_io_methods::xFileControl, int, void*>,
    Forward<&sqlite3_io_methods::xSectorSize>,
    Forward<&sqlite3_io_methods::xDeviceCharacteristics>,
    Forward<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
    Forward<&sqlite3_io_methods::xShmLock, int, int, int>,
    ShmBarrier,
    Forward<&sqlite3_io_methods::xShmUnmap, int>,
    Forward<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
    Forward<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->base.pMethods = nullptr;
    watched->watch = nullptr;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name)
        watched->watch = reinterpret_cast<ReadWatch*>(
            quintptr(sqlite3_uri_int64(name, kWatchParameter, 0)));
    const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, watched->Real(), flags, outFlags);
    // A real file that did not open has nothing to close.
    if (rc == SQLITE_OK && watched->Real()->pMethods)
        watched->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, result);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}

// The watched layer, registered once beside the default one.
void RegisterWatchedVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        vfs = *real;   // the calls that touch no file stay the real layer's own
        vfs.iVersion = std::min(real->iVersion, 3);
        vfs.szOsFile = int(sizeof(WatchedFile)) + real->szOsFile;
        vfs.zName = kVfsName;
        vfs.pAppData = real;
        vfs.pNext = nullptr;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        sqlite3_vfs_register(&vfs, 0);
    });
}

} // namespace

std::shared_ptr<Connection> OpenWatchedConnection(const QString& path, ReadWatch& watch, int flags)
{
    RegisterWatchedVfs();
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QString("%1=%2").arg(kWatchParameter).arg(quintptr(&watch)));
    return OpenConnection(uri.toString(QUrl::FullyEncoded), flags | SQLITE_OPEN_URI, kVfsName);
}

} // namespace kvl::db
