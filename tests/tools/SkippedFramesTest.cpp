// A still screen draws nothing: over contact 0's whole story, played by the
// desktop host's own script, every frame is drawn in full as well, and each
// frame the window would skip must show exactly the pixels of the last frame
// it drew; each frame it draws from its recording must show what drawing the
// scene directly shows.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameState.h"
#include "HeadlessApp.h"
#include "HostScript.h"
#include "ScriptPlayer.h"
#include "app/AppDelegate.h"
#include "stage/Application.h"
#include "stage/FileLookup.h"
#include "stage/FrameRecording.h"
#include "stage/Random.h"
#include "stage/Renderer.h"

namespace {

// A small phone shape keeps every frame cheap to draw twice.
constexpr int kShotWidth = 270, kShotHeight = 585;

std::vector<std::uint8_t> pixelsOf(const stage::OffscreenRenderer& out) {
    const SDL_Surface* surface = out.surface();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kShotWidth) * kShotHeight * 4);
    for (int y = 0; y < kShotHeight; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kShotWidth * 4,
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    static_cast<std::size_t>(kShotWidth) * 4);
    return pixels;
}

class SkippedFramesTest : public ::testing::Test {
protected:
    void SetUp() override { support::resetGameState(); }
    void TearDown() override { support::resetGameState(); }
};

TEST_F(SkippedFramesTest, OverAWholeStoryEverySkippedFrameShowsTheLastFrameDrawn) {
    support::HeadlessConfig config;
    config.frameSize = {static_cast<float>(kShotWidth), static_cast<float>(kShotHeight)};
    config.safeArea = stage::Rect(0, 40, 640, 1300);
    support::HeadlessApp app(config);
    stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
    stage::Random::seed(1);
    stage::Application::install(std::make_unique<AppDelegate>());
    ASSERT_TRUE(stage::Application::current()->didFinishLaunching());

    std::ifstream file(std::string(VELVETINE_SOURCE_DIR) + "/hosts/desktop/scripts/contact0-ending.txt");
    std::stringstream text;
    text << file.rdbuf();
    desktop::ParsedScript script = desktop::parseScript(text.str());
    ASSERT_TRUE(script.error.empty()) << script.error;

    stage::OffscreenRenderer direct(kShotWidth, kShotHeight, 0.0f, stage::RendererKind::Software);
    stage::OffscreenRenderer replayed(kShotWidth, kShotHeight, 0.0f, stage::RendererKind::Software);
    ASSERT_TRUE(direct.isReady() && replayed.isReady());
    const float scale = stage::sceneScaleFor(kShotWidth, kShotHeight);
    stage::FrameGate gate;
    std::vector<std::uint8_t> shown;
    long frames = 0, wrongSkips = 0, wrongReplays = 0;
    std::string firstWrong;

    auto frame = [&] {
        app.step(1);
        ++frames;
        const bool changed = gate.changed(kShotWidth, kShotHeight, scale, stage::Color(0, 0, 0));
        direct.renderScene();
        std::vector<std::uint8_t> pixels = pixelsOf(direct);
        if (!changed) {
            if (pixels != shown && wrongSkips++ == 0) firstWrong = "a skipped frame differs at frame " + std::to_string(frames);
            return;
        }
        gate.draw(*replayed.canvas().backend());
        if (pixelsOf(replayed) != pixels && wrongReplays++ == 0)
            firstWrong += " a replayed frame differs at frame " + std::to_string(frames);
        shown = std::move(pixels);
    };
    // Pictures are left out: the frames are what is checked.
    std::vector<desktop::ScriptStep> steps;
    for (const desktop::ScriptStep& step : script.steps)
        if (step.kind != desktop::ScriptStep::Kind::Shot && step.kind != desktop::ScriptStep::Kind::DumpStore &&
            step.kind != desktop::ScriptStep::Kind::Tree)
            steps.push_back(step);
    desktop::ScriptServices services;
    services.frame = frame;
    services.shot = [](const std::string&) { return true; };
    desktop::ScriptPlayer player("contact0-ending.txt", steps, services);
    while (!player.done()) {
        ASSERT_TRUE(player.runDueSteps());
        if (!player.done()) frame();
    }

    EXPECT_EQ(wrongSkips, 0) << firstWrong;
    EXPECT_EQ(wrongReplays, 0) << firstWrong;
    // Most of a story is waiting: the still frames are skipped.
    EXPECT_EQ(gate.framesDrawn() + gate.framesSkipped(), static_cast<std::uint64_t>(frames));
    EXPECT_GT(gate.framesSkipped(), gate.framesDrawn());
    std::printf("%ld frames: %llu drawn, %llu skipped\n", frames, static_cast<unsigned long long>(gate.framesDrawn()),
                static_cast<unsigned long long>(gate.framesSkipped()));
}

}  // namespace
#endif
