#include "stage/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TimeSlack.h"
#include "stage/Log.h"
#include "stage/Node.h"

namespace stage {
namespace {
constexpr float kBack = 1.70158f;
}  // namespace

void Action::start(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

// --- interval and instant --------------------------------------------------------

IntervalAction::IntervalAction(float duration) : duration_(std::max(0.0f, duration)) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + timeSlack(duration_) >= duration_) {
        done_ = true;
        update(1.0f);
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0f;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_) {
        done_ = true;
        if (target_) perform();
    }
    return dt;
}

void Call::perform() {
    if (function_) function_();
}

// --- simple actions ----------------------------------------------------------------

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->position();
}

void MoveTo::update(float p) {
    if (target_) target_->setPosition(from_ + (to_ - from_) * p);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->position();
}

void MoveBy::update(float p) {
    if (target_) target_->setPosition(from_ + offset_ * p);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->opacity();
}

void FadeTo::update(float p) {
    if (!target_) return;
    float value = from_ + (static_cast<float>(to_) - from_) * p;
    value = std::min(255.0f, std::max(0.0f, std::round(value)));
    target_->setOpacity(static_cast<std::uint8_t>(value));
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) {
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
    }
}

void ScaleTo::update(float p) {
    if (target_) target_->setScale(fromX_ + (toX_ - fromX_) * p, fromY_ + (toY_ - fromY_) * p);
}

void RemoveSelf::perform() { target_->removeFromParent(cleanup_); }

void Show::perform() { target_->setVisible(true); }

void Hide::perform() { target_->setVisible(false); }

// --- sequence and repeats ------------------------------------------------------------

Sequence::Sequence(const std::vector<Action*>& actions) {
    for (Action* action : actions) {
        if (action)
            actions_.emplace_back(action);
        else
            log("stage: null action in a sequence (skipped)");
    }
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    done_ = false;
    if (!actions_.empty()) actions_[0]->start(target);
}

float Sequence::step(float dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        Action* action = actions_[current_];
        float left = action->step(dt);
        // Stopped from inside (the node removed itself with cleanup, say).
        if (!target_) return 0.0f;
        if (!action->isDone()) return 0.0f;
        action->stop();
        ++current_;
        dt = left;
        if (current_ < actions_.size()) actions_[current_]->start(target_);
    }
    done_ = true;
    return dt;
}

void Sequence::stop() {
    if (current_ < actions_.size() && actions_[current_]->target()) actions_[current_]->stop();
    Action::stop();
}

float Sequence::duration() const {
    float total = 0.0f;
    for (const auto& action : actions_) total += action->duration();
    return total;
}

Repeat::Repeat(Action* action, unsigned times) : action_(action), times_(times) {
    if (!action_) log("stage: Repeat of a null action");
}

void Repeat::start(Node* target) {
    Action::start(target);
    round_ = 0;
    done_ = !action_ || times_ == 0;
    if (!done_) action_->start(target);
}

float Repeat::step(float dt) {
    if (done_) return dt;
    // A round of zero duration finishes at once; stop after `times` rounds even then.
    while (true) {
        float left = action_->step(dt);
        if (!target_) return 0.0f;
        if (!action_->isDone()) return 0.0f;
        action_->stop();
        if (++round_ >= times_) {
            done_ = true;
            return left;
        }
        action_->start(target_);
        dt = left;
    }
}

void Repeat::stop() {
    if (action_ && action_->target()) action_->stop();
    Action::stop();
}

float Repeat::duration() const { return action_ ? action_->duration() * static_cast<float>(times_) : 0.0f; }

RepeatForever::RepeatForever(Action* action) : action_(action) {
    if (!action_) log("stage: RepeatForever of a null action");
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (action_) action_->start(target);
}

float RepeatForever::step(float dt) {
    if (!action_) return 0.0f;
    // Bounded so that an action of no duration cannot spin forever in one frame.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        float left = action_->step(dt);
        if (!target_ || !action_->isDone()) return 0.0f;
        action_->stop();
        action_->start(target_);
        dt = left;
        if (left <= 0.0f && action_->duration() <= 0.0f) return 0.0f;
    }
    return 0.0f;
}

void RepeatForever::stop() {
    if (action_ && action_->target()) action_->stop();
    Action::stop();
}

float RepeatForever::duration() const { return std::numeric_limits<float>::infinity(); }

// --- frame animation -------------------------------------------------------------------

Animate::Animate(Animation animation)
    : IntervalAction(static_cast<float>(animation.frames.size()) * std::max(0.0f, animation.delayPerFrame)),
      animation_(std::move(animation)) {}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    shown_ = -1;
    finished_ = false;
    if (target) original_ = target->displayImage();
}

void Animate::update(float progress) {
    if (!target_ || animation_.frames.empty()) return;
    const int count = static_cast<int>(animation_.frames.size());
    int index = count - 1;
    if (progress < 1.0f && animation_.delayPerFrame > 0.0f) {
        double time = elapsed();
        index = static_cast<int>(std::floor((time + 1e-6) / animation_.delayPerFrame));
        index = std::max(0, std::min(count - 1, index));
    }
    if (index != shown_) {
        shown_ = index;
        target_->setDisplayImage(animation_.frames[static_cast<std::size_t>(index)]);
    }
    if (progress >= 1.0f && !finished_) {
        finished_ = true;
        if (animation_.restoreOriginalFrame) target_->setDisplayImage(original_);
    }
}

void Animate::stop() {
    // Stopped early: the original frame still comes back when asked for.
    if (target_ && !finished_ && shown_ >= 0 && animation_.restoreOriginalFrame) target_->setDisplayImage(original_);
    finished_ = true;
    IntervalAction::stop();
}

// --- easing -----------------------------------------------------------------------------

Ease::Ease(IntervalAction* inner) : IntervalAction(inner ? inner->duration() : 0.0f), inner_(inner) {
    if (!inner_) log("stage: easing of a null action");
}

void Ease::start(Node* target) {
    IntervalAction::start(target);
    if (inner_) inner_->start(target);
}

void Ease::update(float progress) {
    if (inner_) inner_->update(progress >= 1.0f ? 1.0f : ease(progress));
}

void Ease::stop() {
    if (inner_ && inner_->target()) inner_->stop();
    IntervalAction::stop();
}

float EaseBackIn::ease(float t) const { return t * t * ((kBack + 1.0f) * t - kBack); }

float EaseBackOut::ease(float t) const {
    float u = t - 1.0f;
    return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}

// --- the manager --------------------------------------------------------------------------

struct ActionManager::Entry {
    Node* target = nullptr;  // null once the entry is dropped
    std::vector<RefPtr<Action>> actions;
    std::vector<bool> stopped;
    bool paused = false;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::entryFor(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::add(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->target() && action->target() != target) {
        log("stage: runAction of an action already running on another node (ignored)");
        return;
    }
    Entry* entry = entryFor(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        index_[target] = entry;
    }
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i].get() == action && !entry->stopped[i]) {
            log("stage: runAction of an action already running on the node (ignored)");
            return;
        }
    }
    entry->actions.emplace_back(action);
    entry->stopped.push_back(false);
    action->start(target);
}

void ActionManager::remove(Action* action, Node* target) {
    Entry* entry = entryFor(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i].get() == action && !entry->stopped[i]) {
            entry->stopped[i] = true;
            RefPtr<Action> keep = entry->actions[i];
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeByTag(int tag, Node* target) {
    if (Action* action = byTag(tag, target)) remove(action, target);
}

void ActionManager::removeAll(Node* target) {
    Entry* entry = entryFor(target);
    if (!entry) return;
    std::vector<RefPtr<Action>> actions = entry->actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (entry->stopped[i]) continue;
        entry->stopped[i] = true;
        actions[i]->stop();
    }
    entry->target = nullptr;
    index_.erase(target);
    if (!updating_) compact();
}

void ActionManager::clear() {
    std::vector<Node*> targets;
    for (const auto& entry : entries_)
        if (entry->target) targets.push_back(entry->target);
    for (Node* target : targets) removeAll(target);
}

Action* ActionManager::byTag(int tag, const Node* target) const {
    Entry* entry = entryFor(target);
    if (!entry) return nullptr;
    for (std::size_t i = 0; i < entry->actions.size(); ++i)
        if (!entry->stopped[i] && entry->actions[i]->tag() == tag) return entry->actions[i];
    return nullptr;
}

std::size_t ActionManager::count(const Node* target) const {
    Entry* entry = entryFor(target);
    if (!entry) return 0;
    return static_cast<std::size_t>(std::count(entry->stopped.begin(), entry->stopped.end(), false));
}

std::size_t ActionManager::totalCount() const {
    std::size_t total = 0;
    for (const auto& [target, entry] : index_) total += count(target);
    return total;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = entryFor(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Entries and actions added during the step wait for the next frame.
    const std::size_t entryCount = entries_.size();
    for (std::size_t e = 0; e < entryCount; ++e) {
        Entry* entry = entries_[e].get();
        if (!entry->target || entry->paused) continue;
        // The node may drop its last owner from inside an action (RemoveSelf).
        RefPtr<Node> keep(entry->target);
        const std::size_t actionCount = entry->actions.size();
        for (std::size_t i = 0; i < actionCount && entry->target && !entry->paused; ++i) {
            if (entry->stopped[i]) continue;
            RefPtr<Action> action = entry->actions[i];
            action->step(dt);
            if (!entry->stopped[i] && action->isDone()) {
                entry->stopped[i] = true;
                action->stop();
            }
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void ActionManager::compact() {
    // Releasing actions can destroy nodes whose destructors call back into this
    // manager; collect everything released and let it go only at the end.
    if (compacting_) return;
    compacting_ = true;
    std::vector<RefPtr<Action>> released;
    for (auto& entry : entries_) {
        if (!entry->target) continue;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entry->actions.size(); ++i) {
            if (entry->stopped[i]) {
                released.push_back(std::move(entry->actions[i]));
                continue;
            }
            entry->actions[kept] = std::move(entry->actions[i]);
            entry->stopped[kept] = false;
            ++kept;
        }
        entry->actions.resize(kept);
        entry->stopped.resize(kept);
        if (kept == 0) {
            index_.erase(entry->target);
            entry->target = nullptr;
        }
    }
    std::vector<std::unique_ptr<Entry>> dropped;
    auto live = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const std::unique_ptr<Entry>& entry) { return entry->target != nullptr; });
    std::move(live, entries_.end(), std::back_inserter(dropped));
    entries_.erase(live, entries_.end());
    compacting_ = false;
    released.clear();
    dropped.clear();
}

}  // namespace stage
