#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Playtest.h"

// The figures of a run, per player gender and contact, and the two ways they
// are written: a table a writer reads at a glance and JSON with every figure.
namespace playtest {

/// Real time to the ending under one habit, in seconds (nearest-rank percentiles).
struct TimeFigures {
    int count = 0;  // stories that ended; 0 when the habit was not played
    int64_t min = 0, p25 = 0, median = 0, p75 = 0, p90 = 0, max = 0;
};

/// A stuck state as it occurred in the run: how often, and the seed of the
/// first player who met it.
struct FindingSummary {
    FindingKind kind = FindingKind::EmptyAnswer;
    int question = 0;
    std::string detail;
    int count = 0;
    uint32_t seed = 0;
};

constexpr int kAffectionBuckets = 11;  // 0-9, 10-19, ..., 90-99, 100

struct StoryReport {
    int gender = 0;
    int contact = 0;
    std::string name;
    int players = 0;
    int good = 0;
    int bad = 0;
    int endedAtZero = 0;
    int notEnded = 0;
    int answersMin = 0, answersMax = 0;
    double answersMean = 0, mailsMean = 0;
    int mailsMin = 0, mailsMax = 0;
    std::array<int, kAffectionBuckets> affection{};
    double affectionMean = 0;
    int affectionP10 = 0, affectionMedian = 0, affectionP90 = 0;
    // For the random strategy: stories whose good ending was out of reach at
    // the first message, and by the message whose answer put it out of reach.
    int goodLostFromStart = 0;
    std::vector<int> goodLostAt;
    int goodLostMedian = -1;
    std::array<TimeFigures, kHabitCount> time{};
    // Reached by any player of the run, the extra --check players included.
    bool goodReached = false;
    bool badReached = false;
    std::vector<FindingSummary> findings;
};

struct Report {
    Options options;
    std::vector<StoryReport> stories;
    /// What --check fails on, one line each (empty when everything passes).
    std::vector<std::string> problems;
};

/// Sums up the played stories (in the order playAll gives them).
Report buildReport(const Options& options, const std::vector<PlayedStory>& stories);

/// "male" or "female" (the player's gender).
const char* genderName(int gender);
/// A duration as a writer reads it: "42s", "17m", "5h07", "3.2d".
std::string shortDuration(int64_t seconds);

/// The table for standard output.
std::string reportTable(const Report& report);
/// Every figure as JSON (the same bytes for the same run).
std::string reportJson(const Report& report);

}  // namespace playtest
