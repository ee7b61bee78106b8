#include "RenderHost.h"

#include <algorithm>
#include <memory>

#include "app/AppDelegate.h"
#include "stage/Application.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Key.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/SettingsStore.h"
#include "stage/TextLayout.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace native_entry {

RenderHost& renderHost() {
    static auto* host = new RenderHost;  // lives as long as the library
    return *host;
}

void RenderHost::setFolders(const std::string& resources, const std::string& data) {
    stage::FileLookup::setApplicationName(AppDelegate::kApplicationName);
    if (!resources.empty()) stage::FileLookup::setResourceRoot(resources);
    if (!data.empty() && stage::makeFolders(data)) stage::FileLookup::setWritablePath(data);
}

void RenderHost::setDeviceFacts(const PhoneDeviceFacts& facts) { PhoneHostFacts::installed().setDeviceFacts(facts); }

std::vector<int> RenderHost::surfaceAttributes() const {
    const stage::Application* app = stage::Application::current();
    const stage::SurfaceAttributes a = app ? app->surfaceAttributes() : stage::SurfaceAttributes{};
    return {a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits, a.multisamplingCount};
}

void RenderHost::surfaceCreated() {
    if (destroyed_) return;
    // The host made the surface from the game's attributes (nativeSurfaceAttributes).
    if (const stage::Application* app = stage::Application::current())
        PhoneHostFacts::installed().setSurface(app->surfaceAttributes());
    // Whatever the last context held is gone with it; pictures upload again as they draw.
    if (!renderer_.contextCreated()) {
        stage::log("render host: the GL context cannot draw");
    } else {
        // The game's captures (the share picture) are drawn as the surface is, in
        // its context, which is current on this thread whenever the game runs.
        stage::setSceneCapture(stage::glesSceneCapture(renderer_, {}));
    }
    gate_.forget();
    paused_ = false;
}

void RenderHost::surfaceChanged(int width, int height, PixelInsets insets) {
    if (destroyed_) return;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    gate_.forget();
    const stage::Size frame(static_cast<float>(width_), static_cast<float>(height_));
    stage::View* view = stage::View::current();
    if (!view) view = stage::View::install(std::make_unique<stage::View>(AppDelegate::kWindowTitle, frame));
    view->setFrameSize(frame);
    view->setDesignResolution({AppDelegate::kDesignWidth, AppDelegate::kDesignHeight},
                              AppDelegate::resolutionPolicyFor(frame));
    const float scale = view->scale();
    const stage::Size visible = view->visibleSize();
    const float safeWidth = visible.width - (insets.left + insets.right) / scale;
    const float safeHeight = visible.height - (insets.top + insets.bottom) / scale;
    if (safeWidth > 0.0f && safeHeight > 0.0f)
        view->setSafeArea({insets.left / scale, insets.bottom / scale, safeWidth, safeHeight});
    else
        view->clearSafeArea();
    if (launched_) return;
    stage::Application* app = stage::Application::current();
    if (!app) {
        stage::log("render host: no application installed");
        return;
    }
    launched_ = app->didFinishLaunching();
    if (!launched_) stage::log("render host: the game could not start");
}

bool RenderHost::canRun() const { return launched_ && !paused_ && renderer_.hasContext(); }

bool RenderHost::stepAndRecord() {
    stage::Director& director = stage::Director::instance();
    const auto now = std::chrono::steady_clock::now();
    double dt = director.frameInterval();
    if (lastFrame_) dt = std::clamp(std::chrono::duration<double>(now - *lastFrame_).count(), 0.0, 0.25);
    lastFrame_ = now;
    director.mainLoop(static_cast<float>(dt));
    recorded_ = true;
    return gate_.changed(width_, height_, stage::sceneScaleFor(width_, height_), stage::Color(0, 0, 0));
}

bool RenderHost::step() { return canRun() && stepAndRecord(); }

void RenderHost::drawFrame() {
    if (!canRun()) return;
    if (!recorded_) stepAndRecord();
    recorded_ = false;
    stage::Canvas& canvas = renderer_.beginFrame(width_, height_);
    if (canvas.backend()) gate_.draw(*canvas.backend());
    renderer_.endFrame();
}

void RenderHost::pause() {
    if (paused_) return;
    paused_ = true;
    stage::setSceneCapture({});
    renderer_.contextLost();
    finger_.reset();
    lastFrame_.reset();
    if (launched_ && stage::Application::current()) stage::Application::current()->didEnterBackground();
}

void RenderHost::resume() {
    if (!destroyed_ && launched_ && stage::Application::current()) stage::Application::current()->willEnterForeground();
}

stage::Vec2 RenderHost::toDesign(float x, float y) const {
    stage::View* view = stage::View::current();
    return view ? view->pixelToDesign({x, y}) : stage::Vec2{x, y};
}

void RenderHost::touchDown(int id, float x, float y) {
    if (!launched_ || finger_) return;
    finger_ = id;
    stage::Director::instance().dispatchTouch(stage::TouchPhase::Began, toDesign(x, y));
}

void RenderHost::touchMove(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
    if (!finger_) return;
    for (std::size_t i = 0; i < ids.size() && i < xs.size() && i < ys.size(); ++i)
        if (ids[i] == *finger_) stage::Director::instance().dispatchTouch(stage::TouchPhase::Moved, toDesign(xs[i], ys[i]));
}

void RenderHost::touchUp(int id, float x, float y) {
    if (!finger_ || id != *finger_) return;
    finger_.reset();
    stage::Director::instance().dispatchTouch(stage::TouchPhase::Ended, toDesign(x, y));
}

void RenderHost::touchCancel(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
    if (!finger_) return;
    for (std::size_t i = 0; i < ids.size() && i < xs.size() && i < ys.size(); ++i) {
        if (ids[i] != *finger_) continue;
        finger_.reset();
        stage::Director::instance().dispatchTouch(stage::TouchPhase::Cancelled, toDesign(xs[i], ys[i]));
        return;
    }
}

void RenderHost::stop() {
    if (destroyed_) return;
    // After onStop the system may end the process without another call.
    if (launched_) stage::SettingsStore::instance().flush();
}

void RenderHost::destroy() {
    if (destroyed_) return;
    pause();
    stop();
    destroyed_ = true;
    launched_ = false;
    stage::Application::uninstall();
}

void RenderHost::lowMemory() {
    stage::ImageCache::purge();
    stage::Font::purge();
}

bool RenderHost::backPressed() { return launched_ && stage::Director::instance().dispatchKey(stage::Key::Back); }

void RenderHost::insertText(const std::string& text) { stage::TextInput::insertText(text); }

void RenderHost::deleteBackward() { stage::TextInput::deleteBackward(); }

void RenderHost::pressReturn() { stage::TextInput::pressReturn(); }

void RenderHost::keyboardHidden() { stage::TextInput::clearFocus(); }

}  // namespace native_entry
