#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace desktop {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& folder, std::string* error) {
    const std::string file = folder + kDataFolderLockFile;
    // Where the store could be written, a game without the lock could mix its
    // answers into another's (a folder in the lock's place, a file nobody may
    // open): it does not start. Where nothing can be written, nothing is at stake.
    auto cannotLock = [&](const char* what) -> std::unique_ptr<DataFolderLock> {
        if (::access(folder.c_str(), W_OK) != 0) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
        *error = std::string("cannot ") + what + " the lock file " + file + " (" + std::strerror(errno) +
                 "), so another velvetine could use the data folder at the same time";
        return nullptr;
    };
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return cannotLock("open");
    // flock goes with the process: a killed game leaves no stale lock behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        const bool held = cause == EWOULDBLOCK;
        char pid[32] = {};
        const ssize_t read = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        errno = cause;
        if (!held) return cannotLock("lock");
        const long holder = read > 0 ? std::strtol(pid, nullptr, 10) : 0;
        *error = "the data folder " + folder + " is in use by another velvetine" +
                 (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) + "; close it first";
        return nullptr;
    }
    // The holder's process number, for the message of the next one.
    const std::string self = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, self.data(), self.size(), 0) < 0) {
        // The lock holds without the number.
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

}  // namespace desktop
