#pragma once
#include <memory>
#include <string>

// One game at a time on a data folder. The settings store is one process's:
// each keeps what it read in memory, so a second game started on the same
// folder would write its own view over the first one's progress.
namespace desktop {

/// The lock file inside a data folder.
inline constexpr const char* kDataFolderLockFile = "velvetine.lock";

class DataFolderLock {
public:
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Holds `folder` (ending in a slash) until the lock is destroyed or the
    /// process ends, however it ends. Null with `error` set when another
    /// process holds it, or when the lock file cannot be opened or locked in
    /// a folder that can be written. A read-only folder gets a lock that holds
    /// nothing: nothing can be saved there either.
    static std::unique_ptr<DataFolderLock> take(const std::string& folder, std::string* error);

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace desktop
