#pragma once
#include <cstdint>
#include <vector>

#include "stage/Action.h"
#include "stage/Geometry.h"
#include "stage/Key.h"
#include "stage/Ref.h"
#include "stage/Scene.h"
#include "stage/Scheduler.h"
#include "stage/Touch.h"

namespace stage {

class Canvas;
class Transition;
class View;

/// Runs scenes and the frame loop. One per process (instance()); it holds no
/// window: the view is View::current().
///
/// Scene changes: runWithScene with nothing running takes effect at once; every
/// other change (replace, push, pop) is recorded and takes effect at the start
/// of the next mainLoop step, so no scene leaves in the middle of a frame.
/// Notifications, with scene A leaving and B coming:
///   replace/push, no transition: A.onExitTransitionDidStart, A.onExit,
///     B.onEnter, B.onEnterTransitionDidFinish;
///   with a transition: at its start A.onExitTransitionDidStart, B.onEnter;
///     at its end A.onExit, B.onEnterTransitionDidFinish.
/// A replaced or popped scene is cleaned up (actions and schedules stopped)
/// and released; a pushed-over scene waits on the stack untouched.
class Director {
public:
    /// The director of the process.
    static Director& instance();

    /// The first scene (replaces, without a transition, when one is running).
    void runWithScene(Scene* scene);
    /// Puts `scene` (which may be a Transition) in place of the running scene.
    void replaceScene(Scene* scene);
    /// Puts `scene` over the running one, which is kept underneath.
    void pushScene(Scene* scene);
    /// Leaves the top scene for the one under it; with a single scene, nothing.
    void popScene();
    /// Puts `scene` in place of the running scene and drops every scene
    /// pushed over (cleaned up and released): a flow that pushed its way in
    /// starts afresh with nothing left underneath.
    void replaceAllScenes(Scene* scene);
    /// The scene shown now (a Transition while one runs); null before the first.
    Scene* runningScene() const { return running_.get(); }
    /// The scene the player is looking at: the running one, or the incoming
    /// one while a transition runs; null before the first.
    Scene* shownScene() const;
    /// Number of scenes on the stack (the running one included).
    std::size_t sceneCount() const { return stack_.size(); }
    /// True while a transition runs (touches are ignored then).
    bool isInTransition() const;

    /// One frame: apply a pending scene change, advance scheduled callbacks,
    /// then actions, then a running transition, then drain the autorelease
    /// pool. While stopped it only drains.
    void mainLoop(float dt);
    /// Stops the frame loop (mainLoop then does nothing but drain).
    void stopAnimation() { animating_ = false; }
    /// Starts it again.
    void startAnimation() { animating_ = true; }
    /// True unless the frame loop is stopped.
    bool isAnimating() const { return animating_; }
    /// Frames stepped (while animating) since start or reset.
    std::uint64_t frameCount() const { return frames_; }

    /// Seconds between frames the host should aim at; 1/60 unless set.
    void setFrameInterval(double seconds);
    /// The frame interval in seconds.
    double frameInterval() const { return frameInterval_; }
    /// The frame-rate statistics overlay switch (a stored flag for the host).
    void setShowStatistics(bool show) { showStatistics_ = show; }
    /// The statistics switch (off by default).
    bool showsStatistics() const { return showStatistics_; }

    /// The current view (View::current()), null when none is installed.
    View* view() const;
    /// The view's visible size, or 640 x 960 without a view.
    Size visibleSize() const;
    /// The view's visible origin, or (0, 0) without a view.
    Vec2 visibleOrigin() const;

    /// The scheduler advanced by mainLoop (for callbacks of objects that are not nodes).
    Scheduler& scheduler() { return scheduler_; }
    /// The runner of every node's actions.
    ActionManager& actionManager() { return actions_; }

    /// Delivers a touch event at a design point to the running scene. Ignored
    /// (false) while a transition runs or when nothing runs; true when a
    /// listener claimed or holds the touch.
    bool dispatchTouch(TouchPhase phase, Vec2 designPoint);
    /// Delivers a key to the running scene's key listeners; false when none heard it.
    bool dispatchKey(Key key);

    /// Draws the running scene.
    void drawScene(Canvas& canvas);

    /// Back to a fresh state: every scene left and released, callbacks and
    /// actions dropped, pool drained, settings to defaults (tests).
    void reset();

private:
    Director();
    enum class Change { None, Replace, ReplaceAll, Push, Pop };
    void applyPendingChange();
    // Replace and push: the first scene runs at once, later ones wait for the frame's end.
    void requestChange(Scene* scene, Change change, const char* operation);
    void enterScene(Scene* scene);
    void finishTransition();

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    Change change_ = Change::None;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    bool animating_ = true;
    bool showStatistics_ = false;
    double frameInterval_ = 1.0 / 60.0;
    std::uint64_t frames_ = 0;
    friend class Transition;
};

}  // namespace stage
