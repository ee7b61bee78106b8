#pragma once
#include <cstdint>
#include <string>

// Games-service results as the game hands them on. Every operation does
// nothing unless overridden.
class GameCenterListener {
public:
    virtual ~GameCenterListener() = default;
    // The sign-in state changed (the plug-in's connection code) with an explanation.
    virtual void onGameCenterConnectionStatusChanged(int status, const std::string& message) {
        (void)status;
        (void)message;
    }
    // A score reached the board; the flags say which spans it is a new best for.
    virtual void onGameCenterScoreSubmitted(const std::string& board, int64_t score, bool dailyBest,
                                            bool weeklyBest, bool allTimeBest) {
        (void)board, (void)score, (void)dailyBest, (void)weeklyBest, (void)allTimeBest;
    }
    // The player's own score on a board.
    virtual void onGameCenterOwnScore(const std::string& board, int64_t score, int timeSpan, int collection) {
        (void)board, (void)score, (void)timeSpan, (void)collection;
    }
    // The player's rank, from a leaderboard reply or a host message (key names its source).
    virtual void onGameCenterRank(const std::string& key, int rank) { (void)key, (void)rank; }
    // An achievement was unlocked; newly is false when it already was.
    virtual void onGameCenterAchievementUnlocked(const std::string& name, bool newly) { (void)name, (void)newly; }
    // An incremental achievement reached its last step.
    virtual void onGameCenterIncrementalAchievementUnlocked(const std::string& name) { (void)name; }
    // An incremental achievement advanced to the given step count.
    virtual void onGameCenterIncrementalAchievementStep(const std::string& name, double steps) {
        (void)name, (void)steps;
    }
};
