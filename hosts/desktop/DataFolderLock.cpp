#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace desktop {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& folder, std::string* error) {
    const std::string file = folder + kDataFolderLockFile;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    // flock goes with the process: a killed game leaves no stale lock behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        char pid[32] = {};
        const ssize_t read = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (!held) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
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
