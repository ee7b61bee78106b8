#include "Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "stage/Renderer.h"
#include "stage/View.h"

namespace support {

std::string screenshotFolder() { return std::string(VELVETINE_BIN_DIR) + "/../screenshots/"; }

bool sampleContentBuilt() {
    const std::string resources = VELVETINE_BUILD_RESOURCES_DIR;
    return std::filesystem::exists(resources + "/artworks/home/header_bg.png") &&
           std::filesystem::exists(resources + "/localized_en.json");
}

void saveScreenshot(const std::string& name) {
    const stage::Size frame = stage::View::current()->frameSize();
    stage::OffscreenRenderer renderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
    ASSERT_TRUE(renderer.isReady());
    renderer.renderScene(stage::Color(255, 255, 255));
    std::error_code ignored;
    std::filesystem::create_directories(screenshotFolder(), ignored);
    const std::string path = screenshotFolder() + name;
    ASSERT_TRUE(renderer.savePng(path)) << path;
    std::printf("screenshot %s\n", std::filesystem::weakly_canonical(path).c_str());
}

}  // namespace support
