/*
 * Registers a file system with SQLite that wraps the default one and gathers adjoining journal
 * writes into larger ones. Opening a main journal sets up a GatheredFile with a buffer, and other
 * files go straight to the default system. Writes collect in the buffer, and the calls that depend
 * on the file's contents or length empty it before they go on to the system's file. The name must
 * be fetched once before a connection can open by it, since that call does the registering.
 */
#include "platform/db/sqlite/gathered_journal.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace wy::db {
namespace {

// Well under the 128 KiB the system's write takes at once in the engine's own file system.
constexpr int GatheredBytes = 64 * 1024;

// A journal as the engine sees it: the system's file right behind it.
struct GatheredFile {
    // Must stay the first member: the engine holds a pointer to it, which of() casts back to the
    // whole struct. That cast is valid only for files openFile set up as journals.
    sqlite3_file base;
    sqlite3_file* system;
    char* gathered;
    int used;
    sqlite3_int64 at; // where the bytes gathered go
};

sqlite3_vfs* systemFileSystem = nullptr;

GatheredFile& of(sqlite3_file* file)
{
    return *reinterpret_cast<GatheredFile*>(file);
}

// The count is cleared even when the write fails: the caller gets the error once, and the same
// bytes are not sent again.
int writeGathered(GatheredFile& file)
{
    if (file.used == 0)
        return SQLITE_OK;
    const int rc = file.system->pMethods->xWrite(file.system, file.gathered, file.used, file.at);
    file.used = 0;
    return rc;
}

// The system's file is closed and the buffer freed even when the last write fails; that write's
// error is then the one reported.
int closeFile(sqlite3_file* file)
{
    GatheredFile& f = of(file);
    const int written = writeGathered(f);
    const int closed = f.system->pMethods->xClose(f.system);
    delete[] f.gathered;
    f.gathered = nullptr;
    return written != SQLITE_OK ? written : closed;
}

int readFile(sqlite3_file* file, void* into, int bytes, sqlite3_int64 at)
{
    GatheredFile& f = of(file);
    if (const int rc = writeGathered(f); rc != SQLITE_OK)
        return rc;
    return f.system->pMethods->xRead(f.system, into, bytes, at);
}

// Gathers a write that begins where the waiting bytes end and still fits. With records of 4, 4096
// and 4 bytes, fifteen make 61560; the next number makes 61564, but its page would make 65660,
// over 65536, so the 61564 bytes are written and the page starts a new block.
int writeFile(sqlite3_file* file, const void* from, int bytes, sqlite3_int64 at)
{
    GatheredFile& f = of(file);
    if (f.used > 0 && at == f.at + f.used && f.used + bytes <= GatheredBytes) {
        std::memcpy(f.gathered + f.used, from, static_cast<std::size_t>(bytes));
        f.used += bytes;
        return SQLITE_OK;
    }
    if (const int rc = writeGathered(f); rc != SQLITE_OK)
        return rc;
    // The buffer is empty by now, so a write this large can skip it without overtaking earlier
    // bytes.
    if (bytes >= GatheredBytes)
        return f.system->pMethods->xWrite(f.system, from, bytes, at);
    std::memcpy(f.gathered, from, static_cast<std::size_t>(bytes));
    f.used = bytes;
    f.at = at;
    return SQLITE_OK;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size)
{
    GatheredFile& f = of(file);
    // Written after the cut, the waiting bytes would lengthen the file again.
    if (const int rc = writeGathered(f); rc != SQLITE_OK)
        return rc;
    return f.system->pMethods->xTruncate(f.system, size);
}

int syncFile(sqlite3_file* file, int flags)
{
    GatheredFile& f = of(file);
    // Without this the sync would report success for records still only in memory.
    if (const int rc = writeGathered(f); rc != SQLITE_OK)
        return rc;
    return f.system->pMethods->xSync(f.system, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    GatheredFile& f = of(file);
    if (const int rc = writeGathered(f); rc != SQLITE_OK)
        return rc;
    return f.system->pMethods->xFileSize(f.system, size);
}

int lockFile(sqlite3_file* file, int level)
{
    return of(file).system->pMethods->xLock(of(file).system, level);
}

int unlockFile(sqlite3_file* file, int level)
{
    return of(file).system->pMethods->xUnlock(of(file).system, level);
}

int checkReserved(sqlite3_file* file, int* reserved)
{
    return of(file).system->pMethods->xCheckReservedLock(of(file).system, reserved);
}

int controlFile(sqlite3_file* file, int operation, void* argument)
{
    return of(file).system->pMethods->xFileControl(of(file).system, operation, argument);
}

int sectorSize(sqlite3_file* file)
{
    return of(file).system->pMethods->xSectorSize(of(file).system);
}

int deviceCharacteristics(sqlite3_file* file)
{
    return of(file).system->pMethods->xDeviceCharacteristics(of(file).system);
}

// A journal is never mapped into memory nor shared: the first version of the methods serves it.
const sqlite3_io_methods GatheredMethods = {
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = writeFile,
    .xTruncate = truncateFile,
    .xSync = syncFile,
    .xFileSize = fileSize,
    .xLock = lockFile,
    .xUnlock = unlockFile,
    .xCheckReservedLock = checkReserved,
    .xFileControl = controlFile,
    .xSectorSize = sectorSize,
    .xDeviceCharacteristics = deviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_JOURNAL))
        return systemFileSystem->xOpen(systemFileSystem, name, file, flags, outFlags);
    GatheredFile& f = of(file);
    f.base.pMethods = nullptr; // closed by nobody unless opened
    // The system's file lives in the same allocation, in the room that szOsFile adds behind the
    // struct.
    f.system = reinterpret_cast<sqlite3_file*>(&f + 1);
    f.gathered = nullptr;
    f.used = 0;
    f.at = 0;
    const int rc = systemFileSystem->xOpen(systemFileSystem, name, f.system, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    f.gathered = new char[GatheredBytes];
    // Set last, once the file is open and has its buffer: from here on the engine will call
    // closeFile, which releases both.
    f.base.pMethods = &GatheredMethods;
    return SQLITE_OK;
}

// SQLite keeps a pointer to this after registration, so it has to live as long as the program.
sqlite3_vfs gatheredFileSystem;

} // namespace

const char* gatheredJournalFileSystem()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        systemFileSystem = sqlite3_vfs_find(nullptr);
        // The copy keeps the system's other functions, such as deleting files, as they are.
        // Registering with 0 leaves the default file system in place, so only connections that ask
        // by name get this one.
        gatheredFileSystem = *systemFileSystem;
        gatheredFileSystem.pNext = nullptr;
        gatheredFileSystem.zName = "wy_gathered_journal";
        gatheredFileSystem.szOsFile = static_cast<int>(sizeof(GatheredFile)) + systemFileSystem->szOsFile;
        gatheredFileSystem.xOpen = openFile;
        sqlite3_vfs_register(&gatheredFileSystem, 0);
    });
    return gatheredFileSystem.zName;
}

} // namespace wy::db
