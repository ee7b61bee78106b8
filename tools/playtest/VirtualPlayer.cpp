#include "VirtualPlayer.h"

#include "conversation/Affection.h"
#include "stage/Clock.h"

namespace playtest {
namespace {

// Order of the script answers by the affection they give, most first.
int affectionRank(int scriptAnswer) {
    switch (scriptAnswer) {
        case conversation::kRaisingAnswer: return 0;
        case conversation::kNeutralAnswer: return 1;
        default: return 2;
    }
}

// The first moment at or after `epochSeconds` whose local hour lies in
// [fromHour, toHour) (a range may run over midnight).
int64_t nextInHours(int64_t epochSeconds, int fromHour, int toHour) {
    auto inside = [&](int hour) { return fromHour < toHour ? hour >= fromHour && hour < toHour
                                                           : hour >= fromHour || hour < toHour; };
    std::tm local = stage::Clock::localTime(epochSeconds);
    if (inside(local.tm_hour)) return epochSeconds;
    // Walk to the next full hour until the range opens; at most a day of steps.
    for (int step = 0; step < 25; ++step) {
        local.tm_min = 0;
        local.tm_sec = 0;
        local.tm_hour += 1;
        local.tm_isdst = -1;
        const int64_t next = stage::Clock::fromLocal(local);
        local = stage::Clock::localTime(next);
        if (inside(local.tm_hour)) return next;
    }
    return epochSeconds;
}

}  // namespace

uint64_t PlayerRandom::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int PlayerRandom::below(int count) { return static_cast<int>(next() % static_cast<uint64_t>(count)); }

double PlayerRandom::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

int64_t nextLook(Habit habit, int64_t epochSeconds) {
    switch (habit) {
        case Habit::Instant: return epochSeconds;
        case Habit::Hourly: {
            std::tm local = stage::Clock::localTime(epochSeconds);
            if (local.tm_min == 0 && local.tm_sec == 0) return epochSeconds;
            local.tm_min = 0;
            local.tm_sec = 0;
            local.tm_hour += 1;
            local.tm_isdst = -1;
            return stage::Clock::fromLocal(local);
        }
        case Habit::Evenings: return nextInHours(epochSeconds, 18, 23);
        case Habit::Sleeper: return nextInHours(epochSeconds, 7, 23);
    }
    return epochSeconds;
}

int bestSlot(const std::array<int, 3>& scriptAnswers) {
    int best = 0;
    for (int slot = 1; slot < 3; ++slot) {
        if (affectionRank(scriptAnswers[slot]) < affectionRank(scriptAnswers[best])) best = slot;
    }
    return best;
}

int worstSlot(const std::array<int, 3>& scriptAnswers) {
    int worst = 0;
    for (int slot = 1; slot < 3; ++slot) {
        if (affectionRank(scriptAnswers[slot]) > affectionRank(scriptAnswers[worst])) worst = slot;
    }
    return worst;
}

int pickSlot(Strategy strategy, double bestShare, const std::array<int, 3>& scriptAnswers, PlayerRandom& random) {
    switch (strategy) {
        case Strategy::Random: return random.below(3);
        case Strategy::Best: return bestSlot(scriptAnswers);
        case Strategy::Worst: return worstSlot(scriptAnswers);
        case Strategy::First: return 0;
        case Strategy::Mixed: {
            // Both draws every time, so a player's later picks do not depend on P's outcome here.
            const double draw = random.unit();
            const int any = random.below(3);
            return draw < bestShare ? bestSlot(scriptAnswers) : any;
        }
    }
    return 0;
}

}  // namespace playtest
