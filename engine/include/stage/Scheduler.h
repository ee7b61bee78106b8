#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace stage {

/// Timed callbacks, advanced once per frame by the director.
///
/// Timing rule: a callback with interval i (and no delay) runs on the first
/// frame at which the frame times summed since it was scheduled reach i, then
/// each time they reach i again; the overshoot of one wait counts towards the
/// next (at most one run per frame; a longer frame's excess carries at most one
/// interval). With a delay d, the first run waits d instead of i. Interval 0
/// runs every frame. The callback gets the time summed since its previous run
/// (or since it was scheduled). "Reaches" allows a microsecond a second of rounding.
/// A callback scheduled during a frame step first counts time on the next one.
class Scheduler {
public:
    /// A timed callback; `elapsed` is the time summed since its previous run.
    using Callback = std::function<void(float elapsed)>;
    /// Runs forever.
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    /// An empty scheduler (the director owns the one the engine uses).
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules `callback` for `target` (any object address, used only as a
    /// key) under `key`, replacing a callback with the same target and key.
    /// `runs` is the number of calls in all. A paused target's callback waits.
    void schedule(const void* target, const std::string& key, Callback callback, float interval = 0.0f,
                  unsigned runs = kForever, float delay = 0.0f);
    /// One call after `delay` seconds.
    void scheduleOnce(const void* target, const std::string& key, Callback callback, float delay);
    /// Drops one callback; safe from inside any callback.
    void unschedule(const void* target, const std::string& key);
    /// Drops every callback of a target and forgets its pause.
    void unscheduleAll(const void* target);
    /// Drops every callback of every target and forgets paused targets.
    void clear();
    /// True while the callback is scheduled (and has runs left).
    bool isScheduled(const void* target, const std::string& key) const;
    /// Number of live callbacks of a target.
    std::size_t countFor(const void* target) const;

    /// A paused target's callbacks count no time until it is resumed.
    void pauseTarget(const void* target);
    /// Lets a paused target's callbacks count time again.
    void resumeTarget(const void* target);
    /// True between pauseTarget and resumeTarget.
    bool isTargetPaused(const void* target) const;

    /// Advances every callback by one frame of `dt` seconds, in the order they were scheduled.
    void update(float dt);

private:
    struct Timer;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const void*, std::vector<Timer*>> byTarget_;
    std::unordered_set<const void*> paused_;
    bool updating_ = false;
    void compact();
    Timer* find(const void* target, const std::string& key) const;
    void kill(Timer* timer);
};

}  // namespace stage
