#pragma once
#include <cstdint>

// Double message speed: a grant halves the waits for a period, and after it
// the offer of another grant comes back. The rules are shared by the main
// scene and the tools that play stories at double speed.
namespace doublespeed {

/// Active while the time since the grant is at most this.
constexpr int64_t kPeriodLast = 299;
/// The offer comes back once the time since the grant is over this.
constexpr int64_t kOfferAfter = 419;

/// What one check of double speed changes.
struct Step {
    bool endPeriod = false;  // the period that was on is over: waits go back to normal
    bool offerDue = false;   // the offer of a new grant is due (shown when a video is ready)
};

/// One check, `elapsed` seconds after the last grant (after the first play
/// before any grant): nothing while the period lasts or while the offer is on
/// screen; after the period, a period still on ends, and past kOfferAfter the
/// offer is due.
Step step(int64_t elapsed, bool periodOn, bool offerShown);

/// Whether a grant made `elapsed` seconds ago still runs, so that a restart
/// resumes it. A grant stamped in the future (the clock was set back) does not.
bool periodRunning(int64_t elapsed);

}  // namespace doublespeed
