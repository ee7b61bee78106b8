// Screenshots of the conversation screen with the sample content, drawn
// off-screen into <build>/screenshots/. Regenerate with
//   build/bin/test_screens --gtest_filter='TalkLayerScreenshots.*'
#include <filesystem>

#include "TalkLayerSupport.h"
#include "stage/Renderer.h"
#include "stage/View.h"

namespace talkscreen {
namespace {

class TalkLayerScreenshots : public TalkLayerTest {
protected:
    static std::string folder() { return std::string(VELVETINE_BIN_DIR) + "/../screenshots/"; }

    void shoot(const std::string& name) {
        const stage::Size frame = stage::View::current()->frameSize();
        stage::OffscreenRenderer renderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
        ASSERT_TRUE(renderer.isReady());
        renderer.renderScene(stage::Color(255, 255, 255));
        std::filesystem::create_directories(folder());
        const std::string path = folder() + name;
        ASSERT_TRUE(renderer.savePng(path)) << path;
        std::printf("screenshot %s\n", std::filesystem::weakly_canonical(path).c_str());
    }
};

TEST_F(TalkLayerScreenshots, TimelineInEnglishAndJapanese) {
    for (int language : {3, 0}) {
        SCOPED_TRACE(language);
        begin({}, language);
        openTalk();
        for (int q = 0; q < 6; ++q) {
            ASSERT_TRUE(untilQuestion());
            ASSERT_TRUE(answerSlot(q % 3));
        }
        ASSERT_TRUE(untilQuestion());
        app().run(2.0f);  // the heart animation of the last answer has played
        shoot(std::string("talk_timeline_") + (language == 3 ? "en" : "ja") + ".png");
    }
}

}  // namespace
}  // namespace talkscreen
