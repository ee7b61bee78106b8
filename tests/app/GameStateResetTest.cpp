#include <gtest/gtest.h>

#include "EngineState.h"
#include "GameState.h"
#include "app/Game.h"
#include "conversation/dialogListener.h"
#include "conversation/dialogManager.h"
#include "monetisation/ConsentManager.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"

namespace {

struct SilentListener : dialogListener {
    void onClickYes() override {}
    void onClickNo() override {}
};

// What one test leaves in the singletons must not reach the next.
TEST(GameStateReset, NoSingletonKeepsItsStateAcrossTheReset) {
    support::CleanEngine engine;
    SilentListener listener;
    DataManager::getInstance()->setStorageMode(StorageMode::Cloud);
    ConsentManager::getInstance()->setUserConsent(true);
    dialogManager::getInstance()->setdialogListener(&listener);
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(R"({"hosts":{"login":"https://login.test"}})", "test"));
    Game::getInstance()->gender = 0;

    support::resetGameState();

    EXPECT_FALSE(Game::hasInstance());
    EXPECT_EQ(DataManager::getInstance()->getStorageMode(), StorageMode::Local) << "the cloud document is gone";
    EXPECT_EQ(ConsentManager::getInstance()->getConsent(), ConsentManager::kUndecided);
    EXPECT_EQ(dialogManager::getInstance()->getdialogListener(), nullptr);
    EXPECT_NE(BuildSettings::getInstance()->loginHost(), "https://login.test");
    support::resetGameState();
}

}  // namespace
