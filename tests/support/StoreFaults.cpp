#include "StoreFaults.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace support {
namespace {

sqlite3_vfs* realVfs = nullptr;
StoreFault armedFault = StoreFault::None;
long armedPoint = 0;
long pointsSeen = 0;

// What the next point does: 0 go on, otherwise the SQLite error to return.
// A kill never returns.
int reachPoint(sqlite3_file* real, const void* data, int amount, sqlite3_int64 offset) {
    ++pointsSeen;
    if (armedFault == StoreFault::None || pointsSeen < armedPoint) return SQLITE_OK;
    switch (armedFault) {
    case StoreFault::None: return SQLITE_OK;
    case StoreFault::IoError: return SQLITE_IOERR;
    case StoreFault::DiskFull: return SQLITE_FULL;
    case StoreFault::TornKill:
        if (data && amount > 1) real->pMethods->xWrite(real, data, amount / 2, offset);
        [[fallthrough]];
    case StoreFault::Kill: ::kill(::getpid(), SIGKILL); ::_exit(99);
    }
    return SQLITE_OK;
}

struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right behind this struct
    const char* name;    // SQLite keeps it valid until the file is closed; null for temporary files
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

// The small disk of limitStoreDisk: the size of every file by name.
long long diskBytes = 0;
std::map<std::string, sqlite3_int64> diskFiles;

constexpr sqlite3_int64 kBlock = 4096;
sqlite3_int64 blocksOf(sqlite3_int64 size) { return (size + kBlock - 1) / kBlock * kBlock; }

long long diskUsed() {
    long long used = 0;
    for (const auto& file : diskFiles) used += blocksOf(file.second);
    return used;
}

// False when growing the file to `end` does not fit on the small disk.
bool diskTakes(sqlite3_file* f, sqlite3_int64 end) {
    const char* name = reinterpret_cast<FaultyFile*>(f)->name;
    if (diskBytes <= 0 || !name) return true;
    auto found = diskFiles.find(name);
    if (found == diskFiles.end()) return true;  // opened before the limit
    sqlite3_int64& size = found->second;
    if (end <= size) return true;
    if (diskUsed() - blocksOf(size) + blocksOf(end) > diskBytes) return false;
    size = end;
    return true;
}

int faultyClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int faultyRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
}
int faultyWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (int rc = reachPoint(realOf(f), data, amount, offset)) return rc == SQLITE_IOERR ? SQLITE_IOERR_WRITE : rc;
    if (!diskTakes(f, offset + amount)) return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int faultyTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = reachPoint(realOf(f), nullptr, 0, 0)) return rc == SQLITE_IOERR ? SQLITE_IOERR_TRUNCATE : rc;
    int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
    const char* name = reinterpret_cast<FaultyFile*>(f)->name;
    auto found = name ? diskFiles.find(name) : diskFiles.end();
    if (rc == SQLITE_OK && found != diskFiles.end() && found->second > size) found->second = size;
    return rc;
}
int faultySync(sqlite3_file* f, int flags) {
    if (int rc = reachPoint(realOf(f), nullptr, 0, 0)) return rc == SQLITE_IOERR ? SQLITE_IOERR_FSYNC : rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int faultyFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int faultyLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int faultyUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int faultyCheckLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int faultyControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int faultySectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int faultyDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int faultyShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int faultyShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void faultyShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int faultyShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every byte goes through xRead.
const sqlite3_io_methods faultyMethods = {
    2,           faultyClose,    faultyRead,       faultyWrite,    faultyTruncate,   faultySync,
    faultyFileSize, faultyLock,  faultyUnlock,     faultyCheckLock, faultyControl,   faultySectorSize,
    faultyDevice, faultyShmMap,  faultyShmLock,    faultyShmBarrier, faultyShmUnmap, nullptr,
    nullptr,
};

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    faulty->name = name;
    int rc = realVfs->xOpen(realVfs, name, faulty->real, flags, outFlags);
    faulty->base.pMethods = faulty->real->pMethods ? &faultyMethods : nullptr;
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK && diskBytes > 0 && name && faulty->base.pMethods &&
        faulty->real->pMethods->xFileSize(faulty->real, &size) == SQLITE_OK)
        diskFiles[name] = size;
    return rc;
}

int faultyDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (name) diskFiles.erase(name);
    return realVfs->xDelete(realVfs, name, syncDir);
}
int faultyAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int faultyFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
int faultyRandomness(sqlite3_vfs*, int size, char* out) { return realVfs->xRandomness(realVfs, size, out); }
int faultySleep(sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); }
int faultyCurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int faultyLastError(sqlite3_vfs*, int size, char* out) { return realVfs->xGetLastError(realVfs, size, out); }

sqlite3_vfs faultyVfs;

}  // namespace

void installStoreFaults() {
    if (realVfs) return;
    realVfs = sqlite3_vfs_find(nullptr);
    faultyVfs = sqlite3_vfs{};
    faultyVfs.iVersion = 1;
    faultyVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realVfs->szOsFile;
    faultyVfs.mxPathname = realVfs->mxPathname;
    faultyVfs.zName = "velvetine-faults";
    faultyVfs.xOpen = faultyOpen;
    faultyVfs.xDelete = faultyDelete;
    faultyVfs.xAccess = faultyAccess;
    faultyVfs.xFullPathname = faultyFullPathname;
    faultyVfs.xDlOpen = nullptr;
    faultyVfs.xRandomness = faultyRandomness;
    faultyVfs.xSleep = faultySleep;
    faultyVfs.xCurrentTime = faultyCurrentTime;
    faultyVfs.xGetLastError = faultyLastError;
    sqlite3_vfs_register(&faultyVfs, 1);
}

void armStoreFault(StoreFault fault, long point) {
    armedFault = fault;
    armedPoint = point;
    pointsSeen = 0;
}

void disarmStoreFaults() { armedFault = StoreFault::None; }

long storePointsSeen() { return pointsSeen; }

void limitStoreDisk(long long bytes) {
    diskBytes = bytes;
    diskFiles.clear();
}

long long storeDiskUsed() { return diskUsed(); }

std::map<std::string, std::string> storeRows(const std::string& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const char* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
                rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                    std::to_string(sqlite3_column_int(statement, 1)) + ":" + (value ? value : "");
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

namespace {

namespace fs = std::filesystem;

// The store's file and its journals, copied whole.
void copyStoreFiles(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(to + suffix, ignored);
        if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix, ignored);
    }
}

// Runs the operation in a child with the fault armed; the child's exit status.
int runChild(const std::function<void()>& operation, StoreFault fault, long point, int reportFd) {
    pid_t child = ::fork();
    if (child == 0) {
        stage::setLogSink([](const std::string&) {});
        armStoreFault(fault, point);
        operation();
        long seen = storePointsSeen();
        if (reportFd >= 0 && ::write(reportFd, &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) ::_exit(98);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::map<std::string, std::string> pick(const std::map<std::string, std::string>& rows,
                                        const std::set<std::string>& keys) {
    std::map<std::string, std::string> picked;
    for (const std::string& key : keys) {
        auto found = rows.find(key);
        picked[key] = found == rows.end() ? "(absent)" : found->second;
    }
    return picked;
}

std::string differences(const std::map<std::string, std::string>& state,
                        const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    std::string text;
    for (const auto& [key, value] : state)
        text += key + (value == before.at(key) ? " =before" : value == after.at(key) ? " =after" : " =other") + "; ";
    return text;
}

}  // namespace

CrashPointReport killAtEveryStorePoint(const std::string& storeFile, const std::function<void()>& operation,
                                       const std::vector<std::string>& keys) {
    installStoreFaults();
    stage::SettingsStore::closeInstance();
    const std::string snapshot = storeFile + ".start";
    copyStoreFiles(storeFile, snapshot);
    CrashPointReport report;

    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return report;
    }
    int status = runChild(operation, StoreFault::None, 0, fds[1]);
    ::close(fds[1]);
    if (::read(fds[0], &report.points, sizeof report.points) != static_cast<ssize_t>(sizeof report.points) ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the operation did not run to its end in a child (status " << status << ")";
    ::close(fds[0]);
    const auto afterRows = storeRows(storeFile);
    copyStoreFiles(snapshot, storeFile);
    const auto beforeRows = storeRows(storeFile);

    std::set<std::string> watched(keys.begin(), keys.end());
    if (watched.empty()) {
        for (const auto& row : beforeRows) watched.insert(row.first);
        for (const auto& row : afterRows) watched.insert(row.first);
    }
    const auto before = pick(beforeRows, watched);
    const auto after = pick(afterRows, watched);
    if (before == after) ADD_FAILURE() << "the operation changed none of the watched keys";

    for (long point = 1; point <= report.points; ++point) {
        for (StoreFault fault : {StoreFault::Kill, StoreFault::TornKill}) {
            copyStoreFiles(snapshot, storeFile);
            status = runChild(operation, fault, point, -1);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                ADD_FAILURE() << "the child was not killed at point " << point;
                continue;
            }
            ++report.kills;
            stage::LogCapture capture;
            { auto reopened = stage::SettingsStore::open(storeFile); }
            if (!capture.text().empty())
                report.mixed.push_back("point " + std::to_string(point) + ": reopening logged " + capture.text());
            const auto state = pick(storeRows(storeFile), watched);
            if (state == before)
                ++report.before;
            else if (state == after)
                ++report.after;
            else
                report.mixed.push_back("point " + std::to_string(point) + (fault == StoreFault::Kill ? "" : " torn") +
                                       ": " + differences(state, before, after));
        }
    }
    copyStoreFiles(snapshot, storeFile);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(snapshot + suffix);
    return report;
}

}  // namespace support
