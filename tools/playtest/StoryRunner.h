#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlaytestOptions.h"

class messageManager;

// One virtual player's play of one contact's story through the game's own
// messageManager, on a fresh store in memory and a virtual clock that jumps
// from one due event to the next.
namespace playtest {

enum class FindingKind { EmptyAnswer, MissingText, NotEnded, MailNeverArrives };
constexpr int kFindingKindCount = 4;
/// "empty-answer", "missing-text", "not-ended", "mail-never-arrives".
const char* findingName(FindingKind kind);

/// A stuck state: what, at which message, and a detail (a text key, a habit).
struct Finding {
    FindingKind kind = FindingKind::EmptyAnswer;
    int question = 0;
    std::string detail;
};

enum class Ending { Good, Bad, None };

struct StoryResult {
    Ending ending = Ending::None;
    bool endedAtZero = false;  // affection fell to 0 before the closing message
    int answers = 0;
    int mails = 0;
    int affection = 0;
    // Asked for with probeGoodEnding: whether the good ending could be reached
    // at the first message, and the message whose answer put it out of reach
    // (-1 when it never went out of reach).
    bool goodReachableAtStart = true;
    int goodLostAt = -1;
    // Seconds from the start to the ending, by habit (index of kAllHabits);
    // -1 for a habit not played or a story that did not end.
    std::array<int64_t, kHabitCount> seconds{{-1, -1, -1, -1}};
    std::vector<Finding> findings;
};

/// Lets a test give a story a shape of its own (its length, its mail points)
/// right after the manager is built; the game's tables otherwise.
using StoryShaper = std::function<void(messageManager&)>;

struct StoryPlan {
    int gender = 0;
    int contact = 0;
    uint32_t seed = 1;
    Strategy strategy = Strategy::Random;
    double bestShare = 0.5;
    std::vector<Habit> habits{Habit::Instant};
    bool doubleSpeed = false;
    double maxDays = 30;
    int startMinute = -1;
    // Whether the good ending can still be reached, probed by playing the rest
    // of the story with best answers; the outcome of each standing is kept
    // for the process (forgetProbes).
    bool probeGoodEnding = false;
    StoryShaper shape;
};

/// The local time a player of this seed starts a story: a fixed day, at
/// `startMinute` or at a moment of the day drawn from the seed.
int64_t storyStart(uint32_t seed, int startMinute);

/// Plays the story once under each habit of the plan. The answers and the
/// ending come from the first habit's play, as do the findings other than
/// stories that did not end. Needs the process prepared (preparePlayProcess).
StoryResult playStory(const StoryPlan& plan);

/// Forgets what the good-ending probes found (a new run, or a story of another shape).
void forgetProbes();

/// One-time set-up of this process for playing: local time, the content
/// folder's texts in a language, the game context. Engine log lines are dropped.
void preparePlayProcess(const std::string& contentDir, int language);

}  // namespace playtest
