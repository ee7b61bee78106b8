#include "HeadlessApp.h"

#include <cmath>

#include "stage/Clock.h"
#include "stage/View.h"

namespace support {

HeadlessApp::HeadlessApp(HeadlessConfig config) {
    stage::Clock::setFixed(config.clockStart);
    stage::Device::setLanguage(config.language);
    stage::Device::setCountry(config.country);
    stage::Device::setTablet(config.tablet);
    stage::View* view = stage::View::current();
    view->setFrameSize(config.frameSize);
    view->setDesignResolution({640.0f, 960.0f}, stage::ResolutionPolicy::FixedWidth);
    if (config.safeArea) view->setSafeArea(*config.safeArea);
    if (config.application) {
        stage::Application* app = stage::Application::install(config.application());
        if (app) {
            (void)app->surfaceAttributes();
            launched_ = app->didFinishLaunching();
        }
    }
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        stage::Clock::advance(dt);
        stage::Director::instance().mainLoop(dt);
    }
}

void HeadlessApp::run(float seconds, float dt) {
    if (dt <= 0.0f) return;
    step(static_cast<int>(std::lround(seconds / dt)), dt);
}

stage::Scene* HeadlessApp::scene() const { return stage::Director::instance().shownScene(); }

bool HeadlessApp::tap(stage::Node* node) {
    if (!node) {
        ADD_FAILURE() << "tap on a null node";
        return false;
    }
    return tapAt(worldCenter(node));
}

bool HeadlessApp::tapAt(stage::Vec2 point) {
    bool claimed = touch(stage::TouchPhase::Began, point);
    touch(stage::TouchPhase::Ended, point);
    return claimed;
}

bool HeadlessApp::touch(stage::TouchPhase phase, stage::Vec2 point) {
    return stage::Director::instance().dispatchTouch(phase, point);
}

bool HeadlessApp::pressBack() { return stage::Director::instance().dispatchKey(stage::Key::Back); }

void HeadlessApp::enterBackground() {
    if (stage::Application* app = application()) app->didEnterBackground();
}

void HeadlessApp::enterForeground() {
    if (stage::Application* app = application()) app->willEnterForeground();
}

std::string HeadlessApp::dump() const { return dumpTree(scene()); }

stage::Vec2 worldCenter(const stage::Node* node) {
    stage::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

}  // namespace support
