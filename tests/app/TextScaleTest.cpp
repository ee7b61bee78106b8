// The player's text size as the screens follow it: the host's font scale
// clamped to 1..1.3, and a text grown only as far as its room allows.
#include <gtest/gtest.h>

#include "EngineState.h"
#include "SystemFonts.h"
#include "app/Layout.h"
#include "stage/Device.h"
#include "stage/Label.h"

namespace {

class TextScaleTest : public support::EngineTest {
protected:
    // The font scale is set on the device, not on the fixture, so it is put back to 1 here;
    // otherwise a test run later could inherit 1.3.
    void TearDown() override {
        stage::Device::setFontScale(1.0f);
        support::EngineTest::TearDown();
    }
};

TEST_F(TextScaleTest, TheHostsFontScaleIsFollowedFromOneToOnePointThree) {
    const struct {
        float host, followed;
    } cases[] = {{0.85f, 1.0f}, {1.0f, 1.0f}, {1.15f, 1.15f}, {1.3f, 1.3f}, {2.0f, 1.3f}};
    for (const auto& c : cases) {
        stage::Device::setFontScale(c.host);
        EXPECT_FLOAT_EQ(layout::textScale(), c.followed) << "host font scale " << c.host;
    }
}

TEST_F(TextScaleTest, ATextGrowsOnlyAsFarAsItsRoomAllows) {
    stage::Device::setFontScale(1.3f);
    // The rooms below are multiples of this label's own size at scale 1, so the expectations don't
    // depend on the font's metrics.
    stage::RefPtr<stage::Label> label = stage::make<stage::Label>("Hello there", support::kLatin, 20.0f);
    const float width = label->renderedSize().width;
    const float height = label->contentSize().height;
    const struct {
        const char* what;
        stage::Size room;
        int maxLines;
        // A range, because growth may stop short of the room: 1.16 times the width must give a
        // scale between 1.09 and 1.16.
        float lowest, highest;
    } cases[] = {
        {"room to spare", {width * 2.0f, 0.0f}, 0, 1.3f, 1.3f},
        {"no wider room", {width, 0.0f}, 0, 1.0f, 1.0f},
        {"room for part of the growth", {width * 1.16f, 0.0f}, 0, 1.09f, 1.16f},
        {"no taller room", {width * 2.0f, height}, 0, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // Each call starts from the base size of 20, not from the size the last row left: row 1
        // ends at 26, yet row 2 must come back to 20.
        const float scale = layout::growText(label.get(), 20.0f, c.room, c.maxLines);
        EXPECT_GE(scale, c.lowest) << c.what;
        EXPECT_LE(scale, c.highest) << c.what;
        EXPECT_FLOAT_EQ(label->fontSize(), 20.0f * scale) << c.what;
    }

    // A boxed text keeps its line count: it grows until one more line would be needed.
    stage::RefPtr<stage::Label> boxed =
        stage::make<stage::Label>("one two three four", support::kLatin, 20.0f, stage::Size(width * 1.5f, 0.0f));
    const int lines = boxed->lineCount();
    layout::growText(boxed.get(), 20.0f, {width * 1.5f, 0.0f}, lines);
    EXPECT_EQ(boxed->lineCount(), lines);

    stage::Device::setFontScale(1.0f);
    // Twice the width is free, but at a host scale of 1 the text stays at 20.
    EXPECT_FLOAT_EQ(layout::growText(label.get(), 20.0f, {width * 2.0f, 0.0f}), 1.0f);
    EXPECT_FLOAT_EQ(label->fontSize(), 20.0f);
}

}  // namespace
