#pragma once
// Fault injection under the settings store: a SQLite file system over the
// default one that numbers every write, sync and truncation made to any file
// (the database and its journal) and acts at a chosen one.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace support {

enum class StoreFault {
    None,
    /// The point and every one after it fail with an I/O error, as a failing disk does.
    IoError,
    /// The same with a full disk.
    DiskFull,
    /// The process is killed (SIGKILL) instead of making the point.
    Kill,
    /// A write is cut after half its bytes, then the process is killed; other points as Kill.
    TornKill,
};

/// Makes the faulty file system SQLite's default (once per process); files
/// opened from then on go through it. Disarmed, it changes nothing.
void installStoreFaults();
/// Starts counting again: `point` is the number, from 1, of the write, sync or
/// truncation after this call at which `fault` acts.
void armStoreFault(StoreFault fault, long point);
void disarmStoreFaults();
/// Points made since the last arm.
long storePointsSeen();

/// A disk of `bytes` for the files SQLite opens from now on: a write that would
/// take their sizes, counted in 4 KB blocks, past it fails as a full disk, and
/// a truncation or deletion gives the room back. 0 lifts the limit.
void limitStoreDisk(long long bytes);
/// Bytes the files opened since limitStoreDisk take (in 4 KB blocks).
long long storeDiskUsed();

/// Every row of a store file as raw stored text, read straight from SQLite.
std::map<std::string, std::string> storeRows(const std::string& file);

/// What the kills of killAtEveryStorePoint found.
struct CrashPointReport {
    long points = 0;   // writes, syncs and truncations the operation makes
    int kills = 0;     // children killed (every point, writes twice: before and torn)
    int before = 0;    // reopened in the state before the operation
    int after = 0;     // reopened in the state after it
    std::vector<std::string> mixed;  // descriptions of any other state
};

/// Runs `operation` in forked children, each killed at one point of the store
/// in turn, every child starting from the store file as it is now (the shared
/// store is closed first). After each kill the file must open cleanly, and
/// `keys` (every key when empty) must hold either their values from before the
/// operation or those of a run to its end. The parent's own state is untouched
/// by the children; `operation` runs only in them.
CrashPointReport killAtEveryStorePoint(const std::string& storeFile, const std::function<void()>& operation,
                                       const std::vector<std::string>& keys = {});

}  // namespace support
