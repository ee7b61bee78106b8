#include "BackendComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Screenshot.h"
#include "stage/View.h"

namespace support {

BackendDifference compareBackends(const std::string& name, stage::Color background) {
    const stage::Size frame = stage::View::current()->frameSize();
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    stage::OffscreenRenderer software(w, h, 0.0f, stage::RendererKind::Software);
    stage::OffscreenRenderer gles(w, h, 0.0f, stage::RendererKind::Gles);
    BackendDifference difference;
    if (!software.isReady() || !gles.isReady()) {
        ADD_FAILURE() << "an off-screen renderer could not be made for " << name;
        return difference;
    }
    software.renderScene(background);
    gles.renderScene(background);

    const std::string folder = screenshotFolder() + "backends/";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(software.savePng(folder + name + "_software.png"));
    EXPECT_TRUE(gles.savePng(folder + name + "_gles.png"));

    double total = 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const stage::Color p = software.pixel(x, y), q = gles.pixel(x, y);
            const int channels[4] = {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)};
            int pixelWorst = 0;
            for (int d : channels) {
                pixelWorst = std::max(pixelWorst, d);
                total += d;
            }
            difference.worst = std::max(difference.worst, pixelWorst);
            if (pixelWorst > kChannelTolerance) ++difference.outliers;
        }
    }
    difference.pixels = static_cast<long>(w) * h;
    difference.mean = total / (difference.pixels * 4.0);
    std::printf("%s %dx%d: %ld of %ld pixels beyond %d (%.3f%%), worst %d, mean %.3f\n", name.c_str(), w, h,
                difference.outliers, difference.pixels, kChannelTolerance, difference.outlierShare() * 100.0,
                difference.worst, difference.mean);
    return difference;
}

::testing::AssertionResult withinTolerance(const BackendDifference& difference) {
    if (difference.pixels > 0 && difference.outlierShare() <= kOutlierShare) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference.outliers << " of " << difference.pixels
                                         << " pixels differ by more than " << kChannelTolerance
                                         << " in a channel (at most " << kOutlierShare * 100.0
                                         << "% may); worst " << difference.worst << ", mean " << difference.mean;
}

}  // namespace support
