#include "stage/Clock.h"

#include <chrono>
#include <cmath>

namespace stage {
namespace {
enum class Mode { Real, Fixed, Scaled };

struct ClockState {
    Mode mode = Mode::Real;
    double fixed = 0.0;
    // Scaled: game = base + (real - realBase) * scale.
    double base = 0.0;
    double realBase = 0.0;
    double scale = 1.0;
};

ClockState& state() {
    static ClockState s;
    return s;
}

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double Clock::nowPrecise() {
    const ClockState& s = state();
    switch (s.mode) {
        case Mode::Fixed: return s.fixed;
        case Mode::Scaled: return s.base + (realNow() - s.realBase) * s.scale;
        case Mode::Real: break;
    }
    return realNow();
}

int64_t Clock::now() { return static_cast<int64_t>(std::floor(nowPrecise())); }

std::tm Clock::localNow() { return localTime(now()); }

std::tm Clock::localTime(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

int64_t Clock::fromLocal(std::tm local) {
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

void Clock::useRealTime() { state() = ClockState{}; }

void Clock::setFixed(double epochSeconds) {
    ClockState& s = state();
    s.mode = Mode::Fixed;
    s.fixed = epochSeconds;
    s.scale = 1.0;
}

void Clock::advance(double seconds) {
    ClockState& s = state();
    switch (s.mode) {
        case Mode::Fixed: s.fixed += seconds; break;
        case Mode::Scaled: s.base += seconds; break;
        case Mode::Real:
            s.mode = Mode::Scaled;
            s.realBase = realNow();
            s.base = s.realBase + seconds;
            s.scale = 1.0;
            break;
    }
}

void Clock::useScaled(double scale) {
    double current = nowPrecise();
    ClockState& s = state();
    s.mode = Mode::Scaled;
    s.base = current;
    s.realBase = realNow();
    s.scale = scale;
}

bool Clock::isFixed() { return state().mode == Mode::Fixed; }

double Clock::scale() { return state().mode == Mode::Scaled ? state().scale : 1.0; }

}  // namespace stage
