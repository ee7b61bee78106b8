#include "stage/Director.h"

#include <algorithm>

#include "stage/Log.h"
#include "stage/Semantics.h"
#include "stage/Transition.h"
#include "stage/View.h"

namespace stage {
namespace {
Transition* asTransition(Scene* scene) { return dynamic_cast<Transition*>(scene); }

void collectKeyListeners(Node* node, std::vector<RefPtr<KeyListener>>& out) {
    const auto& children = node->children();
    const std::size_t above = node->firstChildAboveSelf();
    for (std::size_t i = children.size(); i > above; --i) collectKeyListeners(children[i - 1], out);
    for (KeyListener* listener : node->keyListeners()) out.emplace_back(listener);
    for (std::size_t i = above; i > 0; --i) collectKeyListeners(children[i - 1], out);
}

void leave(Scene* scene, bool cleanup) {
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    if (cleanup) scene->cleanup();
}
}  // namespace

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("stage: runWithScene with a null scene (ignored)");
        return;
    }
    if (running_ || change_ != Change::None) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    enterScene(scene);
}

void Director::requestChange(Scene* scene, Change change, const char* operation) {
    if (!scene) {
        log("stage: %s with a null scene (ignored)", operation);
        return;
    }
    if (!running_ && change_ == Change::None) {
        runWithScene(scene);
        return;
    }
    pending_ = scene;
    change_ = change;
}

void Director::replaceScene(Scene* scene) { requestChange(scene, Change::Replace, "replaceScene"); }

void Director::pushScene(Scene* scene) { requestChange(scene, Change::Push, "pushScene"); }

void Director::replaceAllScenes(Scene* scene) { requestChange(scene, Change::ReplaceAll, "replaceAllScenes"); }

void Director::popScene() {
    pending_ = nullptr;
    change_ = Change::Pop;
}

Scene* Director::shownScene() const {
    if (Transition* transition = asTransition(running_.get())) return transition->incoming();
    return running_.get();
}

bool Director::isInTransition() const {
    Transition* transition = asTransition(running_.get());
    return transition && !transition->isFinished();
}

void Director::enterScene(Scene* scene) {
    Transition* transition = asTransition(scene);
    if (transition) {
        // A transition with nothing to leave still plays; it just shows no old scene.
        touches_.cancelActiveTouch();
        transition->begin(nullptr, false);
        running_ = scene;
        transition->onEnter();
        if (transition->incoming()) transition->incoming()->onEnter();
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::applyPendingChange() {
    if (change_ == Change::None) return;
    const Change change = change_;
    RefPtr<Scene> next = std::move(pending_);
    change_ = Change::None;
    pending_ = nullptr;

    // A change asked for mid-transition lands on the transition's result.
    if (isInTransition()) finishTransition();

    if (change == Change::Pop) {
        if (stack_.size() <= 1) {
            log("stage: popScene with no scene underneath (ignored)");
            return;
        }
        RefPtr<Scene> leaving = stack_.back();
        stack_.pop_back();
        leave(leaving, true);
        Scene* under = stack_.back();
        running_ = under;
        under->onEnter();
        under->onEnterTransitionDidFinish();
        return;
    }

    Transition* transition = asTransition(next.get());
    if (transition && !transition->incoming()) {
        log("stage: transition without an incoming scene (ignored)");
        return;
    }
    if (change == Change::ReplaceAll && stack_.size() > 1) {
        std::vector<RefPtr<Scene>> under(stack_.begin(), stack_.end() - 1);
        stack_.erase(stack_.begin(), stack_.end() - 1);
        for (const auto& scene : under) leave(scene, true);
    }
    RefPtr<Scene> leaving = running_;
    const bool keepLeaving = change == Change::Push;
    if (keepLeaving || stack_.empty())
        stack_.push_back(next);
    else
        stack_.back() = next;

    if (transition) {
        touches_.cancelActiveTouch();
        transition->begin(leaving, keepLeaving);
        running_ = next;
        if (leaving) leaving->onExitTransitionDidStart();
        transition->onEnter();
        transition->incoming()->onEnter();
        return;
    }
    if (leaving) {
        if (leaving->isRunning()) {
            leaving->onExitTransitionDidStart();
            leaving->onExit();
        }
        if (!keepLeaving) leaving->cleanup();
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    RefPtr<Scene> keep = running_;
    Transition* transition = asTransition(running_.get());
    if (!transition) return;
    transition->finished_ = true;
    transition->restore();
    RefPtr<Scene> incoming = transition->incoming_;
    RefPtr<Scene> outgoing = std::move(transition->outgoing_);
    auto slot = std::find(stack_.begin(), stack_.end(), keep);
    if (slot != stack_.end()) *slot = incoming;
    running_ = incoming;
    if (outgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        if (!transition->outgoingStays()) outgoing->cleanup();
    }
    transition->onExit();
    transition->cleanup();
    incoming->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    if (animating_) {
        ++frames_;
        applyPendingChange();
        scheduler_.update(dt);
        actions_.update(dt);
        if (Transition* transition = asTransition(running_.get())) {
            if (!transition->isFinished() && transition->advance(dt)) finishTransition();
        }
    }
    AutoreleasePool::drain();
}

void Director::setFrameInterval(double seconds) {
    if (!(seconds > 0.0)) {
        log("stage: frame interval %f is not positive (kept %f)", seconds, frameInterval_);
        return;
    }
    frameInterval_ = seconds;
}

View* Director::view() const { return View::current(); }

Size Director::visibleSize() const {
    View* v = View::current();
    return v ? v->visibleSize() : Size{640.0f, 960.0f};
}

Vec2 Director::visibleOrigin() const {
    View* v = View::current();
    return v ? v->visibleOrigin() : Vec2{};
}

bool Director::dispatchTouch(TouchPhase phase, Vec2 designPoint) {
    if (!running_ || isInTransition()) return false;
    return touches_.dispatch(running_, phase, designPoint);
}

bool Director::dispatchKey(Key key) {
    if (!running_) return false;
    std::vector<RefPtr<KeyListener>> listeners;
    collectKeyListeners(running_, listeners);
    bool heard = false;
    for (const auto& listener : listeners) {
        if (!listener->enabled || !listener->node() || !listener->node()->isRunning()) continue;
        heard = true;
        if (key == Key::Back && listener->onBackKey) listener->onBackKey();
        if (listener->onKeyReleased) listener->onKeyReleased(key);
    }
    return heard;
}

void Director::drawScene(Canvas& canvas) {
    if (running_) running_->visit(canvas, DrawState{});
}

void Director::reset() {
    resetSemantics();
    touches_.cancelActiveTouch();
    touches_ = TouchDispatcher();
    pending_ = nullptr;
    change_ = Change::None;
    std::vector<RefPtr<Scene>> scenes(stack_.begin(), stack_.end());
    if (Transition* transition = asTransition(running_.get())) {
        if (transition->incoming_) scenes.push_back(transition->incoming_);
        if (transition->outgoing_) scenes.push_back(transition->outgoing_);
    }
    for (const auto& scene : scenes) leave(scene, true);
    stack_.clear();
    running_ = nullptr;
    scenes.clear();
    scheduler_.clear();
    actions_.clear();
    animating_ = true;
    showStatistics_ = false;
    frameInterval_ = 1.0 / 60.0;
    frames_ = 0;
    AutoreleasePool::drain();
}

}  // namespace stage
