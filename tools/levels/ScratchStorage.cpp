/*
 * Puts a thin layer over SQLite's default file layer (VFS) that passes file and system calls
 * through and answers only the flush requests itself. UseScratchStorage finds the current default,
 * fills one static table with forwarding functions and registers it as the new default. From then
 * on SQLite calls Open for each file, which opens the underlying file inside the same memory block
 * and picks a method table to match it. Later calls on that file go through Io and Inner to the
 * underlying methods.
 */
#include "tools/levels/ScratchStorage.h"

#include <sqlite3.h>

#include <algorithm>

namespace Ondrel::Tools {

namespace {

// Each open file is the system layer's file, kept just behind this header in the same block.
struct ScratchFile {
    // Must stay the first member: SQLite only knows the sqlite3_file at the start of the block,
    // and the casts to ScratchFile rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* inner;
};

// The wrapped layer must be handed its own table, not this one, because it may read its own
// pAppData and sizes from it.
sqlite3_vfs* Inner(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<ScratchFile*>(file)->inner; }
// Needs an underlying file with methods. Open ensures this by giving SQLite no method table when
// the underlying file has none, so the forwarders below are then not called.
const sqlite3_io_methods& Io(sqlite3_file* file) { return *Inner(file)->pMethods; }

// Closes the underlying file only; the block holding both file structures belongs to SQLite and is
// not freed here.
int Close(sqlite3_file* f) { return Io(f).xClose(Inner(f)); }
int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return Io(f).xRead(Inner(f), out, n, at); }
int Write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) { return Io(f).xWrite(Inner(f), in, n, at); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Io(f).xTruncate(Inner(f), size); }
// The one difference: the record is thrown away with its directory, so there is nothing to flush.
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Io(f).xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return Io(f).xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return Io(f).xUnlock(Inner(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Io(f).xCheckReservedLock(Inner(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Io(f).xFileControl(Inner(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Io(f).xSectorSize(Inner(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Io(f).xDeviceCharacteristics(Inner(f)); }
// The shared memory calls are listed only in the tables from version 2 up, so they reach only
// underlying files that offer them.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Io(f).xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Io(f).xShmLock(Inner(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Io(f).xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Io(f).xShmUnmap(Inner(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Io(f).xFetch(Inner(f), at, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Io(f).xUnfetch(Inner(f), at, p); }

// One table per version of the file methods, so that a file offers exactly what the system
// layer's file under it offers (shared memory for WAL from version 2, memory mapping from 3).
constexpr sqlite3_io_methods MethodsOfVersion(int version) {
    // Zeroed first, so the slots a lower version lacks stay null.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = Close;
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Unlock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = ShmMap;
        m.xShmLock = ShmLock;
        m.xShmBarrier = ShmBarrier;
        m.xShmUnmap = ShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = Fetch;
        m.xUnfetch = Unfetch;
    }
    return m;
}
// Indexed by version minus one. The tables are constant and shared by all open files; what differs
// per file lives in its ScratchFile.
constexpr sqlite3_io_methods Methods[] = {MethodsOfVersion(1), MethodsOfVersion(2), MethodsOfVersion(3)};

// SQLite allocates szOsFile bytes per file. The header takes the front and the underlying file
// starts right after it: with 8-byte pointers the header is 16 bytes, so the underlying file
// begins at offset 16.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* scratch = reinterpret_cast<ScratchFile*>(file);
    scratch->inner = reinterpret_cast<sqlite3_file*>(scratch + 1);
    const int rc = Inner(vfs)->xOpen(Inner(vfs), name, scratch->inner, flags, outFlags);
    const sqlite3_io_methods* inner = scratch->inner->pMethods;
    // Done whatever rc says, since SQLite closes a file whose pMethods is set even when opening
    // failed. The clamp keeps the index within the table: version 2 gives index 1, and a version 4
    // would be served as 3, index 2.
    scratch->base.pMethods = inner ? &Methods[std::clamp(inner->iVersion, 1, 3) - 1] : nullptr;
    return rc;
}
// A removed journal needs no flush of its directory either.
int Delete(sqlite3_vfs* vfs, const char* name, int) { return Inner(vfs)->xDelete(Inner(vfs), name, 0); }
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return Inner(vfs)->xAccess(Inner(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return Inner(vfs)->xFullPathname(Inner(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Inner(vfs)->xDlOpen(Inner(vfs), name); }
void DlError(sqlite3_vfs* vfs, int n, char* out) { Inner(vfs)->xDlError(Inner(vfs), n, out); }
void (*DlSym(sqlite3_vfs* vfs, void* lib, const char* symbol))(void) {
    return Inner(vfs)->xDlSym(Inner(vfs), lib, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* lib) { Inner(vfs)->xDlClose(Inner(vfs), lib); }
int Randomness(sqlite3_vfs* vfs, int n, char* out) { return Inner(vfs)->xRandomness(Inner(vfs), n, out); }
int Sleep(sqlite3_vfs* vfs, int us) { return Inner(vfs)->xSleep(Inner(vfs), us); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Inner(vfs)->xCurrentTime(Inner(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int n, char* out) { return Inner(vfs)->xGetLastError(Inner(vfs), n, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return Inner(vfs)->xCurrentTimeInt64(Inner(vfs), out); }

}  // namespace

// The table is static because SQLite keeps the pointer after registration. Its name doubles as the
// mark that registration is done, so a repeated call returns early and does not wrap the layer
// around itself.
bool UseScratchStorage() {
    static sqlite3_vfs scratch{};
    if (scratch.zName) return true;
    // Registers the system's file layers, without which the lookup below could find none.
    if (sqlite3_initialize() != SQLITE_OK) return false;
    sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
    if (!inner) return false;
    // Version 3 adds system call overrides that are not forwarded here, so a version 3 layer is
    // presented as version 2.
    scratch.iVersion = std::min(inner->iVersion, 2);
    // Room for the header plus whatever the wrapped layer needs for its own file; Open depends on
    // this sum.
    scratch.szOsFile = static_cast<int>(sizeof(ScratchFile)) + inner->szOsFile;
    scratch.mxPathname = inner->mxPathname;
    scratch.zName = "ondrel-scratch";
    scratch.pAppData = inner;
    scratch.xOpen = Open;
    scratch.xDelete = Delete;
    scratch.xAccess = Access;
    scratch.xFullPathname = FullPathname;
    scratch.xDlOpen = DlOpen;
    scratch.xDlError = DlError;
    scratch.xDlSym = DlSym;
    scratch.xDlClose = DlClose;
    scratch.xRandomness = Randomness;
    scratch.xSleep = Sleep;
    scratch.xCurrentTime = CurrentTime;
    scratch.xGetLastError = GetLastError;
    // Left null when the wrapped layer lacks it, and SQLite then falls back to xCurrentTime.
    if (scratch.iVersion >= 2 && inner->xCurrentTimeInt64) scratch.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes this the default layer, used by connections that name no other.
    if (sqlite3_vfs_register(&scratch, 1) == SQLITE_OK) return true;
    // Clears the mark so that a later call tries again.
    scratch.zName = nullptr;
    return false;
}

}  // namespace Ondrel::Tools
