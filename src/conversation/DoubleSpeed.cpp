#include "conversation/DoubleSpeed.h"

namespace doublespeed {

Step step(int64_t elapsed, bool periodOn, bool offerShown) {
    Step change;
    if (elapsed <= kPeriodLast || offerShown) return change;
    change.endPeriod = periodOn;
    change.offerDue = elapsed > kOfferAfter;
    return change;
}

bool periodRunning(int64_t elapsed) { return elapsed >= 0 && elapsed <= kPeriodLast; }

}  // namespace doublespeed
