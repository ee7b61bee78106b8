// The double-speed rules the main scene and the playtest step by.
#include <gtest/gtest.h>

#include "conversation/DoubleSpeed.h"

namespace {

TEST(DoubleSpeedRule, APeriodEndsAfterItsFiveMinutesAndTheOfferComesTwoMinutesLater) {
    const struct {
        int64_t elapsed;
        bool periodOn, offerShown;
        bool endPeriod, offerDue;
    } cases[] = {
        {0, true, false, false, false},
        {299, true, false, false, false},   // the last second of the period
        {300, true, false, true, false},    // over: waits back to normal, no offer yet
        {300, false, false, false, false},  // ended already: nothing to end
        {419, false, false, false, false},
        {420, false, false, false, true},   // the offer is due
        {420, true, false, true, true},     // a period missed while away ends, and the offer is due
        {5000, false, true, false, false},  // the offer on screen: nothing changes until it is taken
        {5000, true, true, false, false},
        {-60, true, false, false, false},   // the clock set back: the period goes on
    };
    for (const auto& c : cases) {
        const doublespeed::Step step = doublespeed::step(c.elapsed, c.periodOn, c.offerShown);
        EXPECT_EQ(step.endPeriod, c.endPeriod) << c.elapsed << "s, on " << c.periodOn << ", offer " << c.offerShown;
        EXPECT_EQ(step.offerDue, c.offerDue) << c.elapsed << "s, on " << c.periodOn << ", offer " << c.offerShown;
    }
}

TEST(DoubleSpeedRule, ARestartResumesOnlyAGrantWithinItsPeriod) {
    const struct {
        int64_t elapsed;
        bool running;
    } cases[] = {{0, true}, {299, true}, {300, false}, {-1, false}};
    for (const auto& c : cases) EXPECT_EQ(doublespeed::periodRunning(c.elapsed), c.running) << c.elapsed;
}

}  // namespace
