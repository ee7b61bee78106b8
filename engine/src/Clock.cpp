#include "stage/Clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "stage/CivilTime.h"
#include "stage/Log.h"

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

// A 32-bit time_t (armhf) ends in January 2038; beyond it the clock does its own arithmetic.
bool fitsTimeT(int64_t seconds) {
    if constexpr (sizeof(std::time_t) >= sizeof(int64_t)) return true;
    return seconds >= static_cast<int64_t>(std::numeric_limits<std::time_t>::min()) &&
           seconds <= static_cast<int64_t>(std::numeric_limits<std::time_t>::max());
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
    if (epochSeconds < kFirstCivilSecond || epochSeconds > kLastCivilSecond) {
        log("Clock: %lld seconds from 1970 is no date of the years 1 to 9999, using 1970-01-01 00:00:00 UTC",
            static_cast<long long>(epochSeconds));
        epochSeconds = 0;
    }
    if (fitsTimeT(epochSeconds)) {
        const std::time_t t = static_cast<std::time_t>(epochSeconds);
        std::tm out{};
        if (localtime_r(&t, &out)) return out;
    }
    return localTimeByEquivalentYear(epochSeconds);
}

int64_t Clock::fromLocal(std::tm local) {
    const std::optional<int64_t> wall = secondsFromCivil(local);
    if (!wall) {
        // Widened first: the fields may be anything an int holds.
        log("Clock: local time %lld-%02lld-%02d %02d:%02d:%02d (fields as given) is no date of the years 1 to 9999, "
            "using 0",
            static_cast<long long>(local.tm_year) + 1900, static_cast<long long>(local.tm_mon) + 1, local.tm_mday,
            local.tm_hour, local.tm_min, local.tm_sec);
        return 0;
    }
    // A day either side covers every zone's offset.
    if (fitsTimeT(*wall - 86400) && fitsTimeT(*wall + 86400)) {
        local.tm_isdst = -1;
        errno = 0;
        const std::time_t t = std::mktime(&local);
        if (t != static_cast<std::time_t>(-1) || errno == 0) return static_cast<int64_t>(t);
    }
    return fromLocalByEquivalentYear(local).value_or(*wall);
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
