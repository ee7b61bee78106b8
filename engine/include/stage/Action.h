#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/Geometry.h"
#include "stage/Ref.h"

namespace stage {

class Node;

/// Something that changes a node over time. Run one with Node::runAction;
/// create it with stage::make<MoveTo>(0.5f, Vec2{10, 20}) (see Ref.h).
///
/// Timing rule: an action of duration d finishes on the first frame at which the
/// frame times summed since it started reach d (a microsecond a second of
/// rounding is allowed, so sixty frames of 1/60 s finish a one-second action). It first
/// advances on the frame after runAction. An instant action takes no time: it
/// acts on its first frame. Inside a sequence, the time by which one action
/// overshoots its end is handed to the next one in the same frame.
///
/// An action object runs on one node at a time; starting it again restarts it.
class Action : public Ref {
public:
    /// Class name for logs and tests.
    virtual const char* className() const = 0;
    /// Binds to `target` and rewinds to the beginning.
    virtual void start(Node* target);
    /// Advances by `dt` seconds; returns the part of dt left over once the
    /// action has finished (0 while it is still running).
    virtual float step(float dt) = 0;
    /// True once finished.
    virtual bool isDone() const = 0;
    /// Unbinds from the target; called when the action finishes or is stopped.
    virtual void stop();
    /// Seconds the action lasts (0 for instant ones, infinite for endless ones).
    virtual float duration() const = 0;

    /// The node the action runs on; null when not running.
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    /// The tag for stopActionByTag (-1 by default).
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

/// An action spread over a duration; subclasses implement update(progress).
class IntervalAction : public Action {
public:
    /// A negative duration counts as 0.
    explicit IntervalAction(float duration);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    /// Seconds summed since start.
    double elapsed() const { return elapsed_; }
    /// Applies the state at `progress` (0 at start, 1 at the end; easing may
    /// take it outside that range).
    virtual void update(float progress) = 0;

private:
    float duration_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

/// An action that acts once and takes no time; subclasses implement perform().
class InstantAction : public Action {
public:
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0.0f; }
    /// Does the action's work on the target.
    virtual void perform() = 0;

private:
    bool done_ = false;
};

/// Waits.
class Delay : public IntervalAction {
public:
    /// Waits `duration` seconds.
    explicit Delay(float duration) : IntervalAction(duration) {}
    const char* className() const override { return "Delay"; }
    void update(float) override {}
};

/// Calls a function.
class Call : public InstantAction {
public:
    /// Calls `function` once (an empty one does nothing).
    explicit Call(std::function<void()> function) : function_(std::move(function)) {}
    const char* className() const override { return "Call"; }
    void perform() override;

private:
    std::function<void()> function_;
};

/// Moves the target to a position.
class MoveTo : public IntervalAction {
public:
    /// Moves to `destination` in `duration` seconds.
    MoveTo(float duration, Vec2 destination) : IntervalAction(duration), to_(destination) {}
    const char* className() const override { return "MoveTo"; }
    void start(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from_;
    Vec2 to_;
};

/// Moves the target by an offset from where it is at start.
class MoveBy : public IntervalAction {
public:
    /// Moves by `offset` in `duration` seconds.
    MoveBy(float duration, Vec2 offset) : IntervalAction(duration), offset_(offset) {}
    const char* className() const override { return "MoveBy"; }
    void start(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from_;
    Vec2 offset_;
};

/// Changes the target's opacity to a value (intermediate values are rounded).
class FadeTo : public IntervalAction {
public:
    /// Reaches `opacity` in `duration` seconds.
    FadeTo(float duration, std::uint8_t opacity) : IntervalAction(duration), to_(opacity) {}
    const char* className() const override { return "FadeTo"; }
    void start(Node* target) override;
    void update(float progress) override;

private:
    std::uint8_t from_ = 255;
    std::uint8_t to_;
};

/// Fades the target to full opacity.
class FadeIn : public FadeTo {
public:
    /// Reaches 255 in `duration` seconds.
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    const char* className() const override { return "FadeIn"; }
};

/// Fades the target to full transparency.
class FadeOut : public FadeTo {
public:
    /// Reaches 0 in `duration` seconds.
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    const char* className() const override { return "FadeOut"; }
};

/// Changes the target's scale factors.
class ScaleTo : public IntervalAction {
public:
    /// Reaches the scale (both factors, or each) in `duration` seconds.
    ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleTo(float duration, float scaleX, float scaleY)
        : IntervalAction(duration), toX_(scaleX), toY_(scaleY) {}
    const char* className() const override { return "ScaleTo"; }
    void start(Node* target) override;
    void update(float progress) override;

private:
    float fromX_ = 1.0f, fromY_ = 1.0f;
    float toX_, toY_;
};

/// Runs actions one after another, handing each one's overshoot to the next.
class Sequence : public Action {
public:
    /// Null entries are skipped with a log line.
    explicit Sequence(const std::vector<Action*>& actions);
    const char* className() const override { return "Sequence"; }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    float duration() const override;
    /// Number of actions in the sequence.
    std::size_t size() const { return actions_.size(); }

private:
    std::vector<RefPtr<Action>> actions_;
    std::size_t current_ = 0;
    bool done_ = false;
};

/// A sequence of the given actions (autoreleased).
template <class... Actions>
Sequence* sequence(Actions*... actions) {
    return make<Sequence>(std::vector<Action*>{static_cast<Action*>(actions)...});
}

/// Runs an action a number of times in a row (overshoot carried between rounds).
class Repeat : public Action {
public:
    /// Runs `action` `times` times (0: finishes at once).
    Repeat(Action* action, unsigned times);
    const char* className() const override { return "Repeat"; }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    float duration() const override;

private:
    RefPtr<Action> action_;
    unsigned times_;
    unsigned round_ = 0;
    bool done_ = false;
};

/// Runs an action again and again until stopped. It never finishes, so it
/// must not be placed inside a sequence before other actions.
class RepeatForever : public Action {
public:
    /// Runs `action` until stopped.
    explicit RepeatForever(Action* action);
    const char* className() const override { return "RepeatForever"; }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    float duration() const override;

private:
    RefPtr<Action> action_;
};

/// Removes the target from its parent.
class RemoveSelf : public InstantAction {
public:
    /// Removes the target; `cleanup` stops its actions (this one included) and schedules.
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    const char* className() const override { return "RemoveSelf"; }
    void perform() override;

private:
    bool cleanup_;
};

/// Makes the target visible.
class Show : public InstantAction {
public:
    const char* className() const override { return "Show"; }
    void perform() override;
};

/// Makes the target invisible.
class Hide : public InstantAction {
public:
    const char* className() const override { return "Hide"; }
    void perform() override;
};

/// A list of images shown one after another, each for the same time.
struct Animation {
    /// Image names, in playing order.
    std::vector<std::string> frames;
    /// Seconds each frame stays up.
    float delayPerFrame = 0.1f;
    /// Put back the image the target showed before, once the animation ends.
    bool restoreOriginalFrame = false;
};

/// Plays an Animation through Node::setDisplayImage. Frame k (from 0) shows
/// once the summed time reaches k x delayPerFrame; lasts frames x delayPerFrame.
class Animate : public IntervalAction {
public:
    /// Plays `animation`; an empty frame list only waits 0 seconds.
    explicit Animate(Animation animation);
    const char* className() const override { return "Animate"; }
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    /// The animation played.
    const Animation& animation() const { return animation_; }

private:
    Animation animation_;
    std::string original_;
    int shown_ = -1;
    bool finished_ = false;
};

/// Wraps an interval action and reshapes its progress over time.
class Ease : public IntervalAction {
public:
    /// `inner` must not be null; a null one makes an action that only waits.
    explicit Ease(IntervalAction* inner);
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    /// The eased progress for a linear progress t in [0, 1].
    virtual float ease(float t) const = 0;

private:
    RefPtr<IntervalAction> inner_;
};

/// Pulls back a little before moving: t^2 ((s+1) t - s), s = 1.70158.
class EaseBackIn : public Ease {
public:
    /// Eases `inner`.
    using Ease::Ease;
    const char* className() const override { return "EaseBackIn"; }
    float ease(float t) const override;
};

/// Overshoots a little, then settles: 1 + (t-1)^2 ((s+1)(t-1) + s), s = 1.70158.
class EaseBackOut : public Ease {
public:
    /// Eases `inner`.
    using Ease::Ease;
    const char* className() const override { return "EaseBackOut"; }
    float ease(float t) const override;
};

/// Runs the actions of every node; the director advances it once per frame.
class ActionManager {
public:
    /// An empty manager (the director owns the one the engine uses).
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target` (both non-null). A paused action waits.
    void add(Action* action, Node* target, bool paused);
    /// Stops one action (nothing if it is not running on the target).
    void remove(Action* action, Node* target);
    /// Stops the first running action with the tag.
    void removeByTag(int tag, Node* target);
    /// Stops every action of the target.
    void removeAll(Node* target);
    /// Stops everything on every node.
    void clear();
    /// The first running action with the tag, or null.
    Action* byTag(int tag, const Node* target) const;
    /// Number of actions running (or waiting) on the target.
    std::size_t count(const Node* target) const;
    /// Holds or releases the target's actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Total running actions over all nodes.
    std::size_t totalCount() const;

    /// Advances every unpaused action by `dt`, nodes in the order their first
    /// action started; finished actions are stopped and dropped.
    void update(float dt);

private:
    struct Entry;
    Entry* entryFor(const Node* target) const;
    void compact();
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
    bool compacting_ = false;
};

}  // namespace stage
