// Game's store-page review with a real host answering the package name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "HostProbe.h"
#include "app/Game.h"
#include "services/BuildSettings.h"
#include "stage/OpenUrl.h"

namespace {

TEST(GameReviewTest, OpensTheStorePageOfTheHostsPackage) {
    ASSERT_NE(host_probe::env(), nullptr);
    host_probe::reset();
    support::HeadlessApp app;
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
        R"({"store": {"pageTemplate": "https://play.example.invalid/store/apps/details?id=%s"}})", "review test"));
    host_probe::setResult("getPackageName", "com.tessaly.velvetine");
    Game* game = Game::getInstance();
    stage::clearOpenedUrls();
    host_probe::takeCalls();

    game->review();

    EXPECT_EQ(stage::openedUrls(),
              std::vector<std::string>{"https://play.example.invalid/store/apps/details?id=com.tessaly.velvetine"});
    EXPECT_EQ(host_probe::takeCalls(), "getPackageName()");
    Game::destroyInstance();
    BuildSettings::getInstance()->reset();
}

}  // namespace
