// The advertising identifier a real host gives: the start-up logs it for
// whoever debugs, never among the lines written at the default level.
#include <gtest/gtest.h>

#include "GameState.h"
#include "HeadlessApp.h"
#include "HostProbe.h"
#include "app/Game.h"
#include "stage/Log.h"

namespace {

TEST(AdvertisingIdLogTest, TheStartUpShowsItOnlyAmongDebugLines) {
    ASSERT_NE(host_probe::env(), nullptr);
    constexpr const char* kId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    for (const stage::DebugLines lines : {stage::DebugLines::AsSwitched, stage::DebugLines::Included}) {
        support::resetGameState();
        host_probe::reset();
        support::HeadlessApp app;
        host_probe::setResult("getADID", kId);
        stage::LogCapture log(lines);
        Game::getInstance()->init();
        EXPECT_EQ(log.contains(kId), lines == stage::DebugLines::Included) << log.text();
    }
    support::resetGameState();
}

}  // namespace
