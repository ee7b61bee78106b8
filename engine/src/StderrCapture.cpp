#include "StderrCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace stage {
namespace {

std::mutex& captureMutex() {
    static std::mutex mutex;
    return mutex;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // standard error itself is gone: nothing to tell
        data += put;
        size -= static_cast<size_t>(put);
    }
}

bool isDecoderLine(const std::string& line) { return line.compare(0, 7, "libpng ") == 0; }

}  // namespace

StderrCapture::StderrCapture() : lock_(captureMutex()) {
    int ends[2];
    int stop[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    reader_ = ends[0];
    stopReader_ = stop[0];
    stopWriter_ = stop[1];
    int writer = ends[1];
    // The drain reads what is there and then looks for the stop: never blocked
    // on a write end that a child process may have inherited.
    ::fcntl(reader_, F_SETFL, ::fcntl(reader_, F_GETFL) | O_NONBLOCK);
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    bool started = false;
    if (saved_ >= 0) {
        try {
            drainer_ = std::thread(&StderrCapture::drain, this);
            started = true;
        } catch (const std::system_error&) {
        }
    }
    if (started && ::dup2(writer, STDERR_FILENO) >= 0) {
        ::close(writer);
        return;
    }
    // Not diverted: standard error stays as it was.
    ::close(writer);
    closeIfOpen(stopWriter_);
    if (started) drainer_.join();
    closeIfOpen(saved_);
    closeIfOpen(reader_);
    closeIfOpen(stopReader_);
}

StderrCapture::~StderrCapture() { finish(); }

void StderrCapture::route(const std::string& line) {
    if (isDecoderLine(line))
        kept_ += line;
    else
        writeAll(saved_, line.data(), line.size());
}

void StderrCapture::drain() {
    std::string pending;
    char chunk[4096];
    bool stopping = false;
    for (;;) {
        const ssize_t got = ::read(reader_, chunk, sizeof chunk);
        if (got > 0) {
            pending.append(chunk, static_cast<size_t>(got));
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
                route(pending.substr(start, end - start + 1));
            pending.erase(0, start);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got == 0 || errno != EAGAIN || stopping) break;  // every writer gone, a failure, or all read
        pollfd waits[2] = {{reader_, POLLIN, 0}, {stopReader_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
        // Standard error was given back before the stop: what is left is all there.
        if (waits[1].revents != 0) stopping = true;
    }
    if (!pending.empty()) route(pending);
}

std::string StderrCapture::finish() {
    if (saved_ < 0) {
        if (lock_.owns_lock()) lock_.unlock();
        return {};
    }
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    closeIfOpen(stopWriter_);
    drainer_.join();
    closeIfOpen(saved_);
    closeIfOpen(reader_);
    closeIfOpen(stopReader_);
    if (lock_.owns_lock()) lock_.unlock();
    std::string joined;
    size_t start = 0;
    while (start < kept_.size()) {
        size_t end = kept_.find('\n', start);
        if (end == std::string::npos) end = kept_.size();
        if (end > start) joined += (joined.empty() ? "" : "; ") + kept_.substr(start, end - start);
        start = end + 1;
    }
    kept_.clear();
    return joined;
}

}  // namespace stage
