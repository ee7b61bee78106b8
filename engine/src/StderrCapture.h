#pragma once
#include <mutex>
#include <string>
#include <thread>

namespace stage {

/// Keeps back libpng's lines ("libpng warning: ...", "libpng error: ...")
/// written to standard error while it lives, so its complaints about a picture
/// can be heard through our own log, once, instead. Standard error is drained
/// on a thread of the capture's own as it is written, so any amount can be
/// written without blocking or loss, and every other line, from whatever
/// thread, goes on to standard error as it comes. One capture at a time.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Gives standard error back and returns libpng's lines, joined by "; "
    /// (empty when there were none, or the capture could not be set up).
    std::string finish();

private:
    void drain();
    void route(const std::string& line);

    std::unique_lock<std::mutex> lock_;
    int saved_ = -1;       // standard error as it was
    int reader_ = -1;      // what is written to standard error meanwhile
    int stopWriter_ = -1;  // closed to tell the drain to finish
    int stopReader_ = -1;
    std::thread drainer_;
    std::string kept_;  // libpng's lines; the drain's until it is joined
};

}  // namespace stage
