#include "StderrCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace stage {
namespace {
std::mutex& captureMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

StderrCapture::StderrCapture() : lock_(captureMutex()) {
    int ends[2];
    // Non-blocking both ways: a library that writes more than the pipe holds
    // loses the rest instead of hanging the decode.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    reader_ = ends[0];
}

StderrCapture::~StderrCapture() { finish(); }

std::string StderrCapture::finish() {
    if (saved_ < 0) {
        if (lock_.owns_lock()) lock_.unlock();
        return {};
    }
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    char chunk[512];
    ssize_t got;
    while ((got = ::read(reader_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
    ::close(reader_);
    reader_ = -1;
    if (lock_.owns_lock()) lock_.unlock();
    std::string joined;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) joined += (joined.empty() ? "" : "; ") + text.substr(start, end - start);
        start = end + 1;
    }
    return joined;
}

}  // namespace stage
