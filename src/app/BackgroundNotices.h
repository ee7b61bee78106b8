#pragma once
#include <cstdint>

// The local notices scheduled when the app goes to the background: three
// re-engagement notices, one per pending reply and one per locked contact's
// first message. Each trip to the background recomputes the whole set from the
// stored state; the return to the foreground cancels them all.
namespace BackgroundNotices {

struct Delay {
    int minutes = 0;
    int seconds = 0;
    bool operator==(const Delay& other) const { return minutes == other.minutes && seconds == other.seconds; }
};

// Splits of a delay in seconds as the host expects them (it adds both parts).
Delay splitReplyDelay(int64_t seconds);
Delay splitFirstMessageDelay(int64_t seconds);

// Schedules every notice when the player's notice switch "isPushUpOn" is on.
void schedule();

}  // namespace BackgroundNotices
