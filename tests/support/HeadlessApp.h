#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EngineState.h"
#include "NodeQuery.h"
#include "stage/Application.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/Geometry.h"

namespace support {

/// One frame of a 60 Hz display, in seconds.
constexpr float kFrameSeconds = 1.0f / 60.0f;

/// How a headless application starts.
struct HeadlessConfig {
    /// Frame of the view in pixels (a 640x960 design is set on it, fixed width).
    stage::Size frameSize{640.0f, 960.0f};
    /// Safe area in design units; the whole visible area when unset.
    std::optional<stage::Rect> safeArea;
    stage::Language language = stage::Language::English;
    std::string country;
    bool tablet = false;
    /// Epoch second the fixed clock starts at.
    double clockStart = kDefaultEpoch;
    /// Makes the application; when set it is installed and its launch called.
    std::function<std::unique_ptr<stage::Application>()> application;
};

/// The engine without a window: a clean engine state, a view of the given
/// shape, a fixed clock that moves with every frame step, and helpers to touch
/// and look into the running scene. One at a time per process.
class HeadlessApp {
public:
    explicit HeadlessApp(HeadlessConfig config = {});
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    /// The application made by the factory (null without one).
    stage::Application* application() const { return stage::Application::current(); }
    /// What its launch returned (false without an application).
    bool launched() const { return launched_; }
    const std::string& writablePath() const { return engine_.writablePath(); }

    /// Steps `frames` frames of `dt` seconds; each moves the clock by dt first.
    void step(int frames = 1, float dt = kFrameSeconds);
    /// Steps whole frames of `dt` until `seconds` have passed (rounded to the nearest frame).
    void run(float seconds, float dt = kFrameSeconds);

    /// The running scene, or the incoming scene while a transition runs.
    stage::Scene* scene() const;
    stage::Node* find(const std::string& name) const { return findByName(scene(), name); }
    stage::Node* findTag(int tag) const { return findByTag(scene(), tag); }

    /// A touch that begins and ends at the node's world centre. True when a
    /// listener claimed it; false (with a test failure) for a null node.
    bool tap(stage::Node* node);
    /// A touch that begins and ends at a design point.
    bool tapAt(stage::Vec2 designPoint);
    /// One touch event at a design point.
    bool touch(stage::TouchPhase phase, stage::Vec2 designPoint);
    /// The back key.
    bool pressBack();
    /// The host's background and foreground calls on the application (nothing without one).
    void enterBackground();
    void enterForeground();

    /// The running scene's tree (see support::dumpTree).
    std::string dump() const;

private:
    CleanEngine engine_;
    bool launched_ = false;
};

/// World position of a node's centre.
stage::Vec2 worldCenter(const stage::Node* node);

}  // namespace support
