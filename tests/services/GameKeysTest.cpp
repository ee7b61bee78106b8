#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "EngineState.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"

namespace {

class GameKeysTest : public support::EngineTest {
protected:
    void SetUp() override { DataManager::getInstance()->setStorageMode(StorageMode::Local); }
};

// Every reader of "FirstPlayTime" agrees: a whole decimal number is the time,
// anything else is now, and an unreadable text is handed back for a log line.
TEST_F(GameKeysTest, FirstPlayTimeIsReadOneWay) {
    constexpr int64_t kNow = 1767225600;
    const struct {
        const char* stored;
        int64_t expected;
        const char* unreadable;
    } cases[] = {
        {"1767225000", 1767225000, ""},
        {"0", 0, ""},
        {"", kNow, ""},
        {"soon", kNow, "soon"},
        {"1767225000abc", kNow, "1767225000abc"},
        {" 1767225000 ", kNow, " 1767225000 "},
        {"99999999999999999999", kNow, "99999999999999999999"},
    };
    for (const auto& c : cases) {
        gamekeys::save(gamekeys::kFirstPlayTime, c.stored);
        std::string unreadable;
        EXPECT_EQ(gamekeys::firstPlayTime(kNow, &unreadable), c.expected) << "stored \"" << c.stored << "\"";
        EXPECT_EQ(unreadable, c.unreadable) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(GameKeysTest, SecondsAreStoredAsDecimalText) {
    gamekeys::saveSeconds(gamekeys::kLastVideoTime, 1767225601);
    EXPECT_EQ(gamekeys::load(gamekeys::kLastVideoTime), "1767225601");
    EXPECT_EQ(gamekeys::loadSeconds(gamekeys::kLastVideoTime, 0), 1767225601);
}

}  // namespace
