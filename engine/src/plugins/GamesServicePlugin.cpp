#include "stage/plugins/GamesServicePlugin.h"

#include "PluginSlot.h"

namespace stage {
namespace {
using GamesServiceSlot = PluginSlot<GamesServicePlugin, RecordingGamesServicePlugin>;
}  // namespace

void RecordingGamesServicePlugin::init() { log_.add("init"); }

void RecordingGamesServicePlugin::signIn(bool interactive) { log_.add("signIn", {flagText(interactive)}); }

void RecordingGamesServicePlugin::signOut() { log_.add("signOut"); }

std::string RecordingGamesServicePlugin::playerAccountField(const std::string& field) const {
    if (!signedIn_) return {};
    auto found = account_.find(field);
    return found == account_.end() ? std::string() : found->second;
}

void RecordingGamesServicePlugin::submitScore(const std::string& board, int64_t score) {
    log_.add("submitScore", {board, std::to_string(score)});
}

void RecordingGamesServicePlugin::requestOwnScore(const std::string& board, int timeSpan, int collection) {
    log_.add("requestOwnScore", {board, std::to_string(timeSpan), std::to_string(collection)});
}

void RecordingGamesServicePlugin::requestPlayerCenteredScores(const std::string& board, int timeSpan, int collection,
                                                              int count) {
    log_.add("requestPlayerCenteredScores",
             {board, std::to_string(timeSpan), std::to_string(collection), std::to_string(count)});
}

void RecordingGamesServicePlugin::showLeaderboard(const std::string& board) { log_.add("showLeaderboard", {board}); }

void RecordingGamesServicePlugin::unlockAchievement(const std::string& name) {
    log_.add("unlockAchievement", {name});
}

void RecordingGamesServicePlugin::incrementAchievement(const std::string& name, int steps) {
    log_.add("incrementAchievement", {name, std::to_string(steps)});
}

void RecordingGamesServicePlugin::showAchievements() { log_.add("showAchievements"); }

void RecordingGamesServicePlugin::saveGameData(const std::string& name, const void* data, std::size_t size) {
    std::string bytes = data ? std::string(static_cast<const char*>(data), size) : std::string();
    log_.add("saveGameData", {name, bytes});
    saved_[name] = std::move(bytes);
}

void RecordingGamesServicePlugin::loadGameData(const std::string& name) { log_.add("loadGameData", {name}); }

std::string RecordingGamesServicePlugin::savedGame(const std::string& name) const {
    auto found = saved_.find(name);
    return found == saved_.end() ? std::string() : found->second;
}

RecordingGamesServicePlugin& RecordingGamesServicePlugin::install() { return GamesServiceSlot::installRecording(); }

GamesServicePlugin& gamesServicePlugin() { return GamesServiceSlot::get(); }

void installGamesServicePlugin(std::unique_ptr<GamesServicePlugin> plugin) { GamesServiceSlot::install(std::move(plugin)); }

RecordingGamesServicePlugin* recordingGamesServicePlugin() { return GamesServiceSlot::recording(); }

}  // namespace stage
