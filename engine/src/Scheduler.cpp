#include "stage/Scheduler.h"

#include <algorithm>

#include "TimeSlack.h"
#include "stage/Log.h"

namespace stage {
struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;
    double wait = 0.0;        // time still to sum before the next run
    double span = 0.0;        // length of the current wait
    double sinceLast = 0.0;   // handed to the callback
    unsigned runsLeft = 0;
    bool paused = false;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (Timer* timer : it->second)
        if (!timer->dead && timer->key == key) return timer;
    return nullptr;
}

void Scheduler::kill(Timer* timer) {
    timer->dead = true;
    // The callback may own captured objects; drop it now unless it is running.
    if (!updating_) timer->callback = nullptr;
    auto it = byTarget_.find(timer->target);
    if (it != byTarget_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), timer), list.end());
        if (list.empty()) byTarget_.erase(it);
    }
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned runs, float delay) {
    if (!callback) {
        log("stage: schedule of an empty callback \"%s\" (ignored)", key.c_str());
        return;
    }
    if (runs == 0) return;
    if (Timer* old = find(target, key)) kill(old);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->wait = delay > 0.0f ? delay : timer->interval;
    timer->span = timer->wait;
    timer->runsLeft = runs;
    timer->paused = paused_.count(target) != 0;
    byTarget_[target].push_back(timer.get());
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback callback, float delay) {
    schedule(target, key, std::move(callback), 0.0f, 1, std::max(0.0f, delay));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* timer = find(target, key)) kill(timer);
}

void Scheduler::unscheduleAll(const void* target) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) {
        std::vector<Timer*> list = it->second;
        for (Timer* timer : list) kill(timer);
    }
    // A later object at the same address must not inherit the pause.
    paused_.erase(target);
}

void Scheduler::clear() {
    for (auto& timer : timers_) {
        timer->dead = true;
        if (!updating_) timer->callback = nullptr;
    }
    byTarget_.clear();
    paused_.clear();
    if (!updating_) timers_.clear();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key) != nullptr; }

std::size_t Scheduler::countFor(const void* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

void Scheduler::pauseTarget(const void* target) {
    paused_.insert(target);
    auto it = byTarget_.find(target);
    if (it != byTarget_.end())
        for (Timer* timer : it->second) timer->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    paused_.erase(target);
    auto it = byTarget_.find(target);
    if (it != byTarget_.end())
        for (Timer* timer : it->second) timer->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Timers scheduled by a callback join on the next frame.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = timers_[i].get();
        if (timer->dead || timer->paused) continue;
        timer->sinceLast += dt;
        timer->wait -= dt;
        if (timer->wait > timeSlack(timer->span)) continue;
        // Carry the overshoot into the next wait, but never more than one interval.
        double overshoot = std::min(-timer->wait, timer->interval);
        timer->wait = timer->interval - std::max(0.0, overshoot);
        timer->span = timer->interval;
        float elapsed = static_cast<float>(timer->sinceLast);
        timer->sinceLast = 0.0;
        if (timer->runsLeft != kForever && --timer->runsLeft == 0) kill(timer);
        // Dead timers keep their callback until compact(), so a callback that
        // unschedules itself keeps running safely.
        timer->callback(elapsed);
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                  timers_.end());
}

}  // namespace stage
