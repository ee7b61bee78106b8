#pragma once
#include <array>
#include <cstdint>

#include "PlaytestOptions.h"

// A virtual player: when they look at the phone, and which answer they pick.
// Everything a player decides comes from their own seeded generator, apart
// from the engine's shared one, so the same seed gives the same story.
namespace playtest {

/// A small seeded generator (splitmix64): the same numbers on every platform.
class PlayerRandom {
public:
    explicit PlayerRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    /// A uniform integer in [0, count).
    int below(int count);
    /// A uniform number in [0, 1).
    double unit();

private:
    uint64_t state_;
};

/// The first moment at or after `epochSeconds` at which a player of this
/// habit looks at the phone, in the local time of the process. Instant: at
/// once. Hourly: at each full hour. Evenings: 18:00 to 23:00. Sleeper: at once,
/// but never 23:00 to 07:00.
int64_t nextLook(Habit habit, int64_t epochSeconds);

/// The screen slot 0..2 a player picks. `scriptAnswers` are the script answer
/// indexes the three slots show; best and worst go by the affection each one gives.
int pickSlot(Strategy strategy, double bestShare, const std::array<int, 3>& scriptAnswers, PlayerRandom& random);

/// The slot showing the answer that gives the most (best) or least affection.
int bestSlot(const std::array<int, 3>& scriptAnswers);
int worstSlot(const std::array<int, 3>& scriptAnswers);

}  // namespace playtest
