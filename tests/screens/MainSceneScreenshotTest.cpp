// Screenshots of the main scene's talk tab and of its yes/no dialog, drawn
// off-screen into <build>/screenshots/ with the sample content when the build
// has made it (the fixture pictures otherwise). Regenerate with
//   build-mainscreen/bin/test_screens --gtest_filter='MainSceneScreenshots.*'
#include "BackendComparison.h"
#include "MainSceneSupport.h"
#include "Screenshot.h"
#include "conversation/YesNoDialog.h"
#include "stage/Log.h"

namespace mainscene {
namespace {

class MainSceneScreenshots : public MainSceneTest {
protected:
    // The screen shape, the pictures and texts, and six contacts of whom three
    // have something unread and the double-speed offer is up.
    GameScene& build(const support::HeadlessConfig& config) {
        start(config);
        if (support::sampleContentBuilt()) {
            stage::FileLookup::setSearchPaths({});
            stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
            stage::FileLookup::addSearchPath("artworks");
            saveInt("mySelectLanguage", 3);
        }
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 8000));
        adsRecord().videoReady = true;
        GameScene& main = open(6);
        app().step(2, 0.0f);
        for (int p : {1, 4}) main.managers[p]->Readed(true);
        app().step(2, 0.0f);
        return main;
    }

    void shoot(const std::string& name) { support::saveScreenshot(name); }
};

TEST_F(MainSceneScreenshots, TalkTabAndDialogOnTwoScreens) {
    const struct {
        const char* name;
        stage::Size frame;
        std::optional<stage::Rect> safe;
    } screens[] = {
        {"640x960", {640, 960}, std::nullopt},
        // 2340 pixels are 1386.7 units high at 640 across: a notch takes the top
        // 96.7 units (163 pixels), the gesture bar the bottom 40.
        {"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 1250)},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        support::HeadlessConfig config;
        config.frameSize = screen.frame;
        config.safeArea = screen.safe;
        GameScene& main = build(config);
        EXPECT_TRUE(main.videoOfferShown);
        EXPECT_TRUE(main.talkBadge->isVisible());
        shoot(std::string("mainscene_talk_") + screen.name + ".png");
        main.videoBtnCallback(nullptr);
        app().step(1, 0.0f);
        shoot(std::string("mainscene_dialog_") + screen.name + ".png");
    }
}

// The same two screens drawn by the GLES back end match the software pictures.
TEST_F(MainSceneScreenshots, TalkTabAndDialogLookTheSameOnTheGpu) {
    VELVETINE_SKIP_WITHOUT_GLES();
    for (const stage::Size frame : {stage::Size(640, 960), stage::Size(1080, 2340)}) {
        const std::string shape = std::to_string(static_cast<int>(frame.width)) + "x" +
                                  std::to_string(static_cast<int>(frame.height));
        SCOPED_TRACE(shape);
        support::HeadlessConfig config;
        config.frameSize = frame;
        GameScene& main = build(config);
        EXPECT_TRUE(support::withinTolerance(support::compareBackends("talk_" + shape, stage::Color(255, 255, 255))));
        main.videoBtnCallback(nullptr);
        app().step(1, 0.0f);
        EXPECT_TRUE(support::withinTolerance(support::compareBackends("dialog_" + shape, stage::Color(255, 255, 255))));
    }
}

}  // namespace
}  // namespace mainscene
