#pragma once
// The GLES back end against the software one: the same screen state drawn by
// both, compared pixel by pixel. Both pictures go to <build>/screenshots/backends/.
#include <gtest/gtest.h>

#include <string>

#include "stage/Renderer.h"

namespace support {

/// A channel may differ this much between the back ends: linear filtering of
/// scaled pictures and text rounds differently on the CPU and the GPU.
constexpr int kChannelTolerance = 24;
/// Share of the pixels that may go beyond kChannelTolerance (edges of scaled pictures).
constexpr double kOutlierShare = 0.005;

/// How far the GLES picture of a screen is from the software one.
struct BackendDifference {
    long pixels = 0;
    /// Pixels with some channel off by more than kChannelTolerance.
    long outliers = 0;
    /// The largest difference of one channel, and the mean over all channels.
    int worst = 0;
    double mean = 0.0;
    double outlierShare() const { return pixels > 0 ? static_cast<double>(outliers) / pixels : 0.0; }
};

/// Draws the running scene at the view's frame size with both back ends,
/// writes `<name>_software.png` and `<name>_gles.png`, and compares them.
BackendDifference compareBackends(const std::string& name, stage::Color background = stage::Color(0, 0, 0));

/// A failure message unless `difference` is within the tolerance.
::testing::AssertionResult withinTolerance(const BackendDifference& difference);

}  // namespace support

/// Skips the test, saying why, when no off-screen GLES context can be made here.
#define VELVETINE_SKIP_WITHOUT_GLES()                                                        \
    do {                                                                                     \
        std::string whyNoGles;                                                               \
        if (!stage::offscreenGlesAvailable(&whyNoGles))                                      \
            GTEST_SKIP() << "no OpenGL ES through EGL surfaceless here: " << whyNoGles;      \
    } while (false)
