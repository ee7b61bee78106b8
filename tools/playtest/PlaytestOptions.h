#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a playtest run plays and writes, as given on the command line.
namespace playtest {

// How a virtual player picks among the three answers of a message.
enum class Strategy { Random, Best, Worst, First, Mixed };

// When a virtual player looks at the phone (local time of the process).
enum class Habit { Instant, Hourly, Evenings, Sleeper };
constexpr int kHabitCount = 4;
constexpr Habit kAllHabits[kHabitCount] = {Habit::Instant, Habit::Hourly, Habit::Evenings, Habit::Sleeper};

const char* strategyName(Strategy strategy);
const char* habitName(Habit habit);

struct Options {
    std::string contentDir;
    int players = 1000;
    uint32_t seed = 1;
    Strategy strategy = Strategy::Random;
    // mixed:P: each answer is the best one with probability P, else a random one.
    double bestShare = 0.5;
    // Every habit plays every story; the answers and endings are the same under
    // each (the same seed draws the same waits and orders), only the times differ.
    std::vector<Habit> habits{kAllHabits, kAllHabits + kHabitCount};
    bool doubleSpeed = false;
    std::vector<int> contacts{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> genders{0, 1};
    int jobs = 1;
    std::string jsonPath;
    std::string chartPath;
    bool check = false;
    // A story still running this many virtual days after its start is stuck.
    double maxDays = 30;
    // Local minute of the day every story starts at; -1 spreads the starts over
    // the day by each player's seed.
    int startMinute = -1;
    // "mySelectLanguage": 0 Japanese, 1 "sh", 2 "zh", 3 English.
    int language = 0;
};

struct ParsedOptions {
    Options options;
    bool ok = false;
    bool help = false;
    std::string error;
};

/// Reads the arguments after the program name; `cores` is the default of --jobs.
ParsedOptions parseOptions(const std::vector<std::string>& arguments, int cores);

/// The usage text printed by --help and after an error.
std::string usageText();

}  // namespace playtest
