/*
 * Brings up the game's opening scene on a headless application over a fresh Game and takes both
 * down again. In between, a caller can ask where a named node lies in surface pixels.
 */
#include "HeadlessOpening.h"

#include "app/Game.h"
#include "screens/OpeningScene.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/View.h"

namespace native_test {

HeadlessOpening::HeadlessOpening(const support::HeadlessConfig& config) : app_(config) {
    stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
    stage::FileLookup::addSearchPath("artworks");
    Game::destroyInstance();
    Game::getInstance();
    stage::Director::instance().runWithScene(OpeningScene::scene());
    app_.step(2);
}

HeadlessOpening::~HeadlessOpening() {
    // app_ is destroyed after this body, so the director is reset while the headless application
    // still exists.
    stage::Director::instance().reset();
    Game::destroyInstance();
}

std::optional<stage::Vec2> HeadlessOpening::pixelOf(const std::string& name) const {
    stage::Node* node = app_.find(name);
    if (!node) return std::nullopt;
    return stage::View::current()->designToPixel(support::worldCenter(node));
}

}  // namespace native_test
