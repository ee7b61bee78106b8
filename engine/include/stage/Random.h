#pragma once
#include <cstdint>
#include <random>

namespace stage {

/// The one shared Mersenne Twister of the game, seedable so runs repeat in tests.
class Random {
public:
    static std::mt19937& engine();
    static void seed(uint32_t value);
    /// A uniform integer in the closed range [low, high]; low when high < low.
    static int range(int low, int high);
    /// A uniform float in [0, 1).
    static float unit();
};

}  // namespace stage
