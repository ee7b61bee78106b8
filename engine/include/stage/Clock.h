#pragma once
#include <cstdint>
#include <ctime>

namespace stage {

/// The one source of "now" for the game. Real time by default; tests fix it or
/// move it, and the desktop host can run it faster than real time.
class Clock {
public:
    /// Seconds since the Unix epoch as the game sees them.
    static int64_t now();
    /// Same, with sub-second precision.
    static double nowPrecise();
    /// The game's "now" broken down in local time (the process's TZ).
    static std::tm localNow();
    /// Any epoch time of the years 1 to 9999 broken down in local time, whatever
    /// the width of time_t; another is logged and read as 0 (1970-01-01 UTC).
    static std::tm localTime(int64_t epochSeconds);
    /// Local broken-down time back to epoch seconds (mktime semantics, fields
    /// carried over); a time outside the years 1 to 9999 is logged and gives 0.
    static int64_t fromLocal(std::tm local);

    /// Real time again.
    static void useRealTime();
    /// Time stands still at the given epoch second until set or advanced.
    static void setFixed(double epochSeconds);
    /// Moves a fixed clock forward (or back, with a negative amount); on a
    /// scaled clock it shifts the offset.
    static void advance(double seconds);
    /// Real time running `scale` times faster from now on, starting at the current game time.
    static void useScaled(double scale);
    static bool isFixed();
    static double scale();
};

}  // namespace stage
