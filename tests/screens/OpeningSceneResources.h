#pragma once
// Pictures, fonts and texts for the first-run form, the consent form and the
// cross-promotion pop-up: the sample content built into build/resources, with
// plain pictures of the content's sizes drawn into the writable folder for any
// the build has not made, and optionally the small language files of
// tests/data/screens/opening/ in front of the sample texts.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Renderer.h"

namespace opening_test {

struct Picture {
    const char* name;
    int width;
    int height;
    unsigned char r, g, b, a;
};

// Names and sizes as the content's art manifest draws them.
inline constexpr Picture kPictures[] = {
    {"opening/bg_language.png", 640, 960, 0xfc, 0xe4, 0xec, 0xff},
    {"opening/btn_language1_off.png", 400, 90, 0xf3, 0xc1, 0xd0, 0xff},
    {"opening/btn_language2_off.png", 400, 90, 0xf3, 0xc1, 0xd0, 0xff},
    {"opening/btn_language3_off.png", 400, 90, 0xf3, 0xc1, 0xd0, 0xff},
    {"opening/btn_language4_off.png", 400, 90, 0xf3, 0xc1, 0xd0, 0xff},
    {"opening/btn_language1_on.png", 400, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/btn_language2_on.png", 400, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/btn_language3_on.png", 400, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/btn_language4_on.png", 400, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/start_pg.png", 640, 960, 0xfc, 0xe4, 0xec, 0xff},
    {"opening/frame_top2.png", 560, 600, 0xff, 0xfa, 0xf0, 0xff},
    {"opening/velvetine_rogo.png", 400, 160, 0xd9, 0x58, 0x7f, 0xff},
    {"opening/btn_top_on.png", 300, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/btn_top_off.png", 300, 90, 0xe0, 0x70, 0x8f, 0xff},
    {"opening/frame_top_name.png", 456, 65, 0xff, 0xff, 0xff, 0xff},
    {"opening/start_icon_F_off.png", 150, 150, 0x8f, 0xb6, 0xe8, 0xff},
    {"opening/start_icon_F_on.png", 150, 150, 0x3f, 0x76, 0xc8, 0xff},
    {"opening/start_icon_M_off.png", 150, 150, 0xf6, 0xa6, 0xbd, 0xff},
    {"opening/start_icon_M_on.png", 150, 150, 0xd6, 0x46, 0x7d, 0xff},
    {"profile/bg_blackout.png", 1, 1, 0x00, 0x00, 0x00, 0xa0},
    {"Ads/none.png", 1, 1, 0x00, 0x00, 0x00, 0x00},
    {"other/frame_velvetine.png", 560, 700, 0xff, 0xf0, 0xf5, 0xff},
};

inline std::string fixtureTexts() { return std::string(VELVETINE_TEST_DATA_DIR) + "/screens/opening"; }

// A plain PNG of one colour; false when it could not be written.
inline bool writePng(const std::string& path, int width, int height, stage::Color color) {
    stage::OffscreenRenderer out(width, height, 1.0f);
    out.canvas().clear(color);
    return out.isReady() && out.savePng(path);
}

// Search paths: the fixture texts (when asked for), the drawn stand-ins, then
// the sample content's artworks; the sample root holds its language files.
inline void useSampleContent(const std::string& writablePath, bool fixtureTexts) {
    stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
    if (fixtureTexts) stage::FileLookup::addSearchPath(opening_test::fixtureTexts());
    const std::string standIns = writablePath + "art/";
    stage::FileLookup::addSearchPath(standIns);
    stage::FileLookup::addSearchPath("artworks");
    for (const Picture& picture : kPictures) {
        if (stage::FileLookup::exists(picture.name)) continue;
        const std::string path = standIns + picture.name;
        ASSERT_TRUE(stage::makeFolders(path.substr(0, path.rfind('/')))) << path;
        ASSERT_TRUE(writePng(path, picture.width, picture.height, stage::Color(picture.r, picture.g, picture.b, picture.a)))
            << path;
    }
}

// The screen shapes of the screenshots: a 2:3 phone, and a tall phone whose
// top band is taken by a notch (and a thin home bar at the bottom).
struct ScreenShape {
    const char* label;
    stage::Size frame;
    std::optional<stage::Rect> safeArea;
};
inline std::vector<ScreenShape> screenshotShapes() {
    const float tall = 2340.0f / (1080.0f / 640.0f);
    return {{"640x960", {640.0f, 960.0f}, std::nullopt},
            {"1080x2340", {1080.0f, 2340.0f}, stage::Rect{0.0f, 20.0f, 640.0f, tall - 20.0f - 80.0f}}};
}

// Renders the running scene at the view's frame size into the build folder's
// screenshots/ folder; the full path, or empty (with a test failure).
inline std::string saveScreenshot(const std::string& name, stage::Size frame) {
    const std::string folder = std::string(VELVETINE_BIN_DIR) + "/../screenshots/";
    if (!stage::makeFolders(folder)) {
        ADD_FAILURE() << "cannot make " << folder;
        return std::string();
    }
    stage::OffscreenRenderer out(static_cast<int>(frame.width), static_cast<int>(frame.height));
    out.renderScene(stage::Color(0, 0, 0));
    const std::string path = folder + name;
    if (!out.savePng(path)) {
        ADD_FAILURE() << "cannot write " << path;
        return std::string();
    }
    return path;
}

// The size a picture loads at (0 by 0 when it does not load).
inline stage::Size pictureSize(const std::string& name) {
    stage::Image* image = stage::ImageCache::get(name);
    return image ? image->size() : stage::Size();
}

}  // namespace opening_test
