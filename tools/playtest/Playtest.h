#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlaytestOptions.h"
#include "StoryRunner.h"

// A whole run: every chosen contact's story of every chosen gender, played by
// every virtual player, split over worker processes. The results come back in
// one fixed order whatever the number of workers, so a seed gives one report.
namespace playtest {

/// One story to play and who plays it. `player` is the index among the run's
/// players (seed = run seed + player); -1 and -2 are the extra best and worst
/// players of --check, which count only for whether an ending can be reached.
struct PlayedStory {
    int gender = 0;
    int contact = 0;
    int player = 0;
    uint32_t seed = 0;
    Strategy strategy = Strategy::Random;
    StoryResult result;
};

constexpr int kCheckBestPlayer = -1;
constexpr int kCheckWorstPlayer = -2;

/// Called now and then with the stories done so far and the total.
using Progress = std::function<void(size_t done, size_t total)>;

/// Plays the run; the process must be prepared (preparePlayProcess). With
/// more than one job the stories are played by forked workers. False (with
/// `error` set) when a worker failed.
bool playAll(const Options& options, const StoryShaper& shape, const Progress& progress,
             std::vector<PlayedStory>& stories, std::string& error);

}  // namespace playtest
