#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/plugins/PluginCall.h"

namespace stage {

/// Connection states the games service reports.
enum class GamesServiceConnection : int { SignedOut = 0, Connecting = 1, SignedIn = 2, Failed = 3 };

/// Leaderboard time spans and collections in the service's own coding.
namespace leaderboard {
constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr int kAllTime = 2;
constexpr int kSocial = 0;
constexpr int kPublic = 1;
constexpr int kFriends = 2;
}  // namespace leaderboard

/// A saved game as the service returns it: its name and its data bytes.
struct SavedGame {
    std::string name;
    std::string data;
    /// Unix seconds of the last write, 0 when unknown.
    int64_t modifiedSeconds = 0;
};

/// What the games service reports back. Called on the main thread; every
/// operation does nothing unless overridden.
class GamesServicePluginListener {
public:
    virtual ~GamesServicePluginListener() = default;
    /// Sign-in state changed; message explains a failure.
    virtual void onConnectionStatusChanged(GamesServiceConnection status, const std::string& message) {
        (void)status;
        (void)message;
    }
    /// A score reached the board; the flags say which spans it is a new best for.
    virtual void onScoreSubmitted(const std::string& board, int64_t score, bool dailyBest, bool weeklyBest,
                                  bool allTimeBest) {
        (void)board, (void)score, (void)dailyBest, (void)weeklyBest, (void)allTimeBest;
    }
    /// A score could not be submitted.
    virtual void onScoreSubmitError(const std::string& board, int64_t score, int code, const std::string& message) {
        (void)board, (void)score, (void)code, (void)message;
    }
    /// The player's own score on a board.
    virtual void onOwnScore(const std::string& board, int64_t score, int timeSpan, int collection) {
        (void)board, (void)score, (void)timeSpan, (void)collection;
    }
    /// The player's own score could not be read.
    virtual void onOwnScoreError(const std::string& board, int code, const std::string& message) {
        (void)board, (void)code, (void)message;
    }
    /// The scores around the player, as a JSON text (its "rank" member is the player's rank).
    virtual void onPlayerCenteredScores(const std::string& board, const std::string& json, int timeSpan,
                                        int collection) {
        (void)board, (void)json, (void)timeSpan, (void)collection;
    }
    /// The scores around the player could not be read.
    virtual void onPlayerCenteredScoresError(const std::string& board, int code, const std::string& message) {
        (void)board, (void)code, (void)message;
    }
    /// An achievement is unlocked; newly is false when it already was.
    virtual void onAchievementUnlocked(const std::string& name, bool newly) { (void)name, (void)newly; }
    /// An achievement could not be unlocked.
    virtual void onAchievementUnlockError(const std::string& name, int code, const std::string& message) {
        (void)name, (void)code, (void)message;
    }
    /// An incremental achievement reached its last step.
    virtual void onIncrementalAchievementUnlocked(const std::string& name) { (void)name; }
    /// An incremental achievement advanced to the given step count.
    virtual void onIncrementalAchievementStep(const std::string& name, double steps) { (void)name, (void)steps; }
    /// An incremental achievement could not be advanced.
    virtual void onIncrementalAchievementStepError(const std::string& name, double steps, int code,
                                                   const std::string& message) {
        (void)name, (void)steps, (void)code, (void)message;
    }
    /// The achievement list, as a JSON text.
    virtual void onAchievementsLoaded(bool reload, const std::string& json) { (void)reload, (void)json; }
    /// The step count of an achievement was set.
    virtual void onAchievementStepsSet(const std::string& name, double steps, bool newlyUnlocked) {
        (void)name, (void)steps, (void)newlyUnlocked;
    }
    /// A hidden achievement was revealed.
    virtual void onAchievementRevealed(const std::string& name) { (void)name; }
    /// A saved-game write finished; error is empty on success.
    virtual void onGameDataSaved(bool ok, const std::string& error) { (void)ok, (void)error; }
    /// A saved game was loaded; error is empty on success.
    virtual void onGameDataLoaded(const SavedGame& game, const std::string& error) { (void)game, (void)error; }
};

/// The games-service plug-in: sign-in, leaderboards, achievements and saved
/// games. One is installed at a time; the default is a RecordingGamesServicePlugin.
class GamesServicePlugin {
public:
    virtual ~GamesServicePlugin() = default;
    /// Starts the plug-in.
    virtual void init() = 0;
    /// Starts a sign-in; interactive lets the service show its own screens.
    virtual void signIn(bool interactive) = 0;
    /// Signs the player out.
    virtual void signOut() = 0;
    /// True while a player is signed in.
    virtual bool isSignedIn() const = 0;
    /// The signed-in player's id, empty when signed out.
    virtual std::string playerId() const = 0;
    /// One field of the player's account ("name", "display_name", ...), empty when unknown.
    virtual std::string playerAccountField(const std::string& field) const = 0;

    /// Submits a score to a board.
    virtual void submitScore(const std::string& board, int64_t score) = 0;
    /// Asks for the player's own score on a board (answered by onOwnScore).
    virtual void requestOwnScore(const std::string& board, int timeSpan, int collection) = 0;
    /// Asks for count scores around the player (answered by onPlayerCenteredScores).
    virtual void requestPlayerCenteredScores(const std::string& board, int timeSpan, int collection, int count) = 0;
    /// Shows a board; an empty name shows every board.
    virtual void showLeaderboard(const std::string& board) = 0;

    /// Unlocks an achievement.
    virtual void unlockAchievement(const std::string& name) = 0;
    /// Advances an incremental achievement by steps.
    virtual void incrementAchievement(const std::string& name, int steps) = 0;
    /// Shows the achievements screen.
    virtual void showAchievements() = 0;

    /// Writes a saved game from raw bytes (answered by onGameDataSaved).
    virtual void saveGameData(const std::string& name, const void* data, std::size_t size) = 0;
    /// Loads a saved game (answered by onGameDataLoaded).
    virtual void loadGameData(const std::string& name) = 0;

    /// The listener that receives outcomes (not owned; may be null).
    void setListener(GamesServicePluginListener* listener) { listener_ = listener; }
    GamesServicePluginListener* listener() const { return listener_; }

private:
    GamesServicePluginListener* listener_ = nullptr;
};

/// A games-service plug-in that records every request, for tests and the
/// desktop. Its sign-in state and account are whatever the test sets; it
/// keeps the last bytes saved under each name.
class RecordingGamesServicePlugin : public GamesServicePlugin {
public:
    void init() override;
    void signIn(bool interactive) override;
    void signOut() override;
    bool isSignedIn() const override { return signedIn_; }
    std::string playerId() const override { return signedIn_ ? playerId_ : std::string(); }
    std::string playerAccountField(const std::string& field) const override;
    void submitScore(const std::string& board, int64_t score) override;
    void requestOwnScore(const std::string& board, int timeSpan, int collection) override;
    void requestPlayerCenteredScores(const std::string& board, int timeSpan, int collection, int count) override;
    void showLeaderboard(const std::string& board) override;
    void unlockAchievement(const std::string& name) override;
    void incrementAchievement(const std::string& name, int steps) override;
    void showAchievements() override;
    void saveGameData(const std::string& name, const void* data, std::size_t size) override;
    void loadGameData(const std::string& name) override;

    /// The requests received so far, in order (saved bytes appear as one text argument).
    const CallLog& recorded() const { return log_; }
    CallLog& recorded() { return log_; }

    /// Sets the sign-in state the plug-in reports (no callback is fired).
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }
    void setPlayerId(std::string id) { playerId_ = std::move(id); }
    void setAccountField(const std::string& field, std::string value) { account_[field] = std::move(value); }
    /// The last bytes saved under name, empty when none.
    std::string savedGame(const std::string& name) const;

    /// Installs a fresh recording plug-in (keeping the current listener) and returns it.
    static RecordingGamesServicePlugin& install();

private:
    CallLog log_;
    bool signedIn_ = false;
    std::string playerId_;
    std::map<std::string, std::string> account_;
    std::map<std::string, std::string> saved_;
};

/// The installed games-service plug-in (a RecordingGamesServicePlugin until another is installed).
GamesServicePlugin& gamesServicePlugin();
/// Installs a plug-in; null installs a fresh recording one. The current listener moves over.
void installGamesServicePlugin(std::unique_ptr<GamesServicePlugin> plugin);
/// The installed plug-in when it is a recording one, else null.
RecordingGamesServicePlugin* recordingGamesServicePlugin();

}  // namespace stage
