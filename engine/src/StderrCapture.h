#pragma once
#include <mutex>
#include <string>

namespace stage {

/// Keeps back what is written to standard error while it lives, so a library
/// that prints its complaints there (libpng under SDL_image) can be heard
/// through our own log, once, instead. One capture at a time in the process;
/// a line another thread writes meanwhile is kept back with the rest.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Gives standard error back and returns what was written, lines joined
    /// by "; " (empty when nothing was, or the capture could not be set up).
    std::string finish();

private:
    std::unique_lock<std::mutex> lock_;
    int saved_ = -1;
    int reader_ = -1;
};

}  // namespace stage
