#pragma once
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace stage {

/// What a Java host reports from its own threads, kept until the engine's
/// next frame takes it: the one place those threads and the engine's share.
template <class Report>
class HostReportQueue {
public:
    /// Any thread.
    void push(Report report) {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(report));
    }
    /// Everything queued, oldest first, leaving the queue empty.
    std::vector<Report> take() {
        std::vector<Report> taken;
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(reports_);
        return taken;
    }
    std::size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Report> reports_;
};

}  // namespace stage
