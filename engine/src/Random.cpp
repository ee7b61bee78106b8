#include "stage/Random.h"

namespace stage {

std::mt19937& Random::engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::seed(uint32_t value) { engine().seed(value); }

int Random::range(int low, int high) {
    if (high <= low) return low;
    std::uniform_int_distribution<int> pick(low, high);
    return pick(engine());
}

float Random::unit() {
    std::uniform_real_distribution<float> pick(0.0f, 1.0f);
    return pick(engine());
}

}  // namespace stage
