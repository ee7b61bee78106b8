// The conversation screen: opening from the talk list, the fixed parts, the
// timeline's rows and bubbles, the per-frame refresh and closing.
#include "TalkLayerSupport.h"
#include "stage/Log.h"

namespace talkscreen {
namespace {

TEST_F(TalkLayerTest, SlidesInFromTheTalkRowAndBackButtonClosesIt) {
    GameScene& main = open(1, 1);
    app().step(1, 0.0f);
    ASSERT_TRUE(app().tap(find("talkRow1")));
    ASSERT_NE(main.talkLayer, nullptr);
    TalkLayer& layer = *main.talkLayer;
    EXPECT_TRUE(main.talkOpen);
    EXPECT_EQ(layer.localZOrder(), 3020);
    EXPECT_EQ(layer.contactTag, 1);
    EXPECT_FALSE(layer.swipeEnabled);
    app().run(0.2f);
    EXPECT_FLOAT_EQ(layer.position().x, 0.0f);
    EXPECT_TRUE(layer.swipeEnabled);

    ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
    app().run(0.3f);
    EXPECT_EQ(main.talkLayer, nullptr);
    EXPECT_FALSE(main.talkOpen);
    EXPECT_EQ(find(TalkLayer::kLayerName), nullptr);
    EXPECT_EQ(loadInt("showNendCount"), 1);
}

}  // namespace
}  // namespace talkscreen
