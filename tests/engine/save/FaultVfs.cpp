/*
 * Puts a second file layer over SQLite's default one, passing calls through and, while the
 * disk-full fault is set, refusing those that need new space. Name fills in and registers the
 * layer on its first call. SQLite then opens files through Open, which opens the base file behind
 * our own header and installs the methods table, so later calls on that file reach the base
 * through Real. Set and RefusedWrites share two atomics with the write path, so a test can switch
 * the fault while files are open. Name has to run before a database asks for the layer, because
 * base is null until then.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace FaultVfs {

namespace {

// Read on each write, not when a file is opened, so a change also takes effect for files that are
// already open.
std::atomic<Fault> fault{Fault::None};
std::atomic<int> refused{0};
sqlite3_vfs* base = nullptr;
// Static, because SQLite keeps the registered pointer itself and not a copy.
sqlite3_vfs layer;

// The base layer's file follows ours in the same allocation.
struct File {
    // Has to stay the first member: SQLite hands back sqlite3_file pointers, and Of casts them
    // straight to File.
    sqlite3_file head;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real(); }

// SQLITE_FULL is the code SQLite itself uses for a full disk, so callers take their normal path
// for it.
int Refuse() {
    ++refused;
    return SQLITE_FULL;
}

// Closes the base file only; the memory that holds both files belongs to SQLite.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (fault == Fault::DiskFull) {
        // The end of the write decides. With a file of 8192 bytes, 4096 bytes at 4096 end at 8192
        // and pass, while the same write at 8192 would end at 12288 and is refused.
        sqlite3_int64 size = 0;
        Real(f)->pMethods->xFileSize(Real(f), &size);
        // A full disk still takes writes within the space a file already has.
        if (at + n > size) return Refuse();
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // The shared-memory index is a file next to the database: growing it fails on a full disk.
    if (fault == Fault::DiskFull && extend) return Refuse();
    // With extend at 0 SQLite only asks for a region that may already be there, which takes no
    // space, so the call goes through even with the fault set.
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

// Filled by position, so the order has to be that of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory and the fetch entries are present; write-ahead logging between
// connections needs the former.
const sqlite3_io_methods methods = {3,
                                    Close,
                                    Read,
                                    Write,
                                    Truncate,
                                    Sync,
                                    FileSize,
                                    Lock,
                                    Unlock,
                                    CheckReservedLock,
                                    FileControl,
                                    SectorSize,
                                    DeviceCharacteristics,
                                    ShmMap,
                                    ShmLock,
                                    ShmBarrier,
                                    ShmUnmap,
                                    Fetch,
                                    Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the base
    // file is really open.
    f->pMethods = nullptr;
    int out = 0;
    const int rc = base->xOpen(base, name, Real(f), flags, &out);
    // SQLite may pass a null outFlags; the base always gets a valid pointer in its place.
    if (outFlags) *outFlags = out;
    if (rc == SQLITE_OK) f->pMethods = &methods;
    return rc;
}
// The calls from here on hand over base as the receiver, since its functions expect their own
// sqlite3_vfs and not ours.
int Delete(sqlite3_vfs*, const char* name, int sync) { return base->xDelete(base, name, sync); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return base->xAccess(base, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return base->xFullPathname(base, name, n, out); }
int Randomness(sqlite3_vfs*, int n, char* out) { return base->xRandomness(base, n, out); }
int Sleep(sqlite3_vfs*, int us) { return base->xSleep(base, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return base->xCurrentTime(base, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return base->xGetLastError ? base->xGetLastError(base, n, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return base->xCurrentTimeInt64(base, out); }

}  // namespace

const char* Name() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A null name finds the default layer. This comes first, as the sizes below are taken from
        // it.
        base = sqlite3_vfs_find(nullptr);
        std::memset(&layer, 0, sizeof layer);
        layer.iVersion = 2;
        // SQLite allocates this many bytes for each file it opens: our header, then the room that
        // real() points to.
        layer.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        layer.mxPathname = base->mxPathname;
        layer.zName = "ondrel-fault";
        layer.xOpen = Open;
        layer.xDelete = Delete;
        layer.xAccess = Access;
        layer.xFullPathname = FullPathname;
        layer.xRandomness = Randomness;
        layer.xSleep = Sleep;
        layer.xCurrentTime = CurrentTime;
        layer.xGetLastError = GetLastError;
        layer.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 0 keeps the default layer the default, so only connections that ask for this one by
        // name can meet the fault.
        sqlite3_vfs_register(&layer, 0);
    });
    return layer.zName;
}

// Clears the count on each call, also when the fault is taken off, so RefusedWrites has to be read
// before the next Set.
void Set(Fault f) {
    fault = f;
    refused = 0;
}

int RefusedWrites() { return refused; }

}  // namespace FaultVfs
