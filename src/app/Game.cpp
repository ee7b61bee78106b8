#include "app/Game.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/CommonListener.h"
#include "app/GameCenterListener.h"
#include "app/SocialShareListener.h"
#include "monetisation/CommonFunction.h"
#include "services/GameKeys.h"
#include "services/Vidiradu.h"
#include "stage/Clock.h"
#include "stage/Device.h"
#include "stage/Log.h"
#include "stage/View.h"

stage::Size Game::SCREEN_SIZE;
stage::Vec2 Game::SCREEN_CENTER;
stage::Size Game::SCREEN_GL_SIZE;
stage::Size Game::SCREEN_BASE_SIZE;
float Game::SCREEN_SAFE_TOP = 0.0f;
float Game::SCREEN_SAFE_BOTTOM = 0.0f;
float Game::SCREEN_SAFE_LEFT = 0.0f;
float Game::SCREEN_SAFE_RIGHT = 0.0f;
float Game::SCREEN_SAFE_WIDTH = 0.0f;
float Game::SCREEN_SAFE_HEIGHT = 0.0f;

namespace {

// The widest band a squat screen keeps across its short side, and the tallest
// a long portrait screen keeps, in design units.
constexpr float kSquatBand = 852.0f;
constexpr float kLandscapeBand = 1246.0f;
constexpr float kTallBand = 1266.0f;
// Longest stretch of time the idle-income catch-up hands over at once, in seconds.
constexpr int64_t kSleepSlice = 3600;

float roundedMagnitude(float value) { return std::fabs(std::round(value)); }

}  // namespace

Game* Game::getInstance() {
    if (Game* game = SingleInstance<Game>::existing()) return game;
    // Published before init(), so a start-up step that reaches back for the context finds it.
    Game* game = SingleInstance<Game>::get();
    game->init();
    return game;
}

bool Game::hasInstance() { return SingleInstance<Game>::existing() != nullptr; }

void Game::destroyInstance() { SingleInstance<Game>::destroy(); }

Game::Game() {
    readScreenMetrics();
    std::srand(static_cast<unsigned>(stage::Clock::now()));
    // The start-up installs the handler again; until then host messages go nowhere.
    CommonFunction::getInstance()->setCommonCallback(nullptr);
}

Game::~Game() {
    // The plug-ins outlive the context; leave none of them pointing at a dead listener.
    if (stage::purchasePlugin().listener() == this) stage::purchasePlugin().setListener(nullptr);
    if (stage::gamesServicePlugin().listener() == this) stage::gamesServicePlugin().setListener(nullptr);
    if (stage::storeReviewPlugin().listener() == this) stage::storeReviewPlugin().setListener(nullptr);
}

void Game::readScreenMetrics() {
    stage::Vec2 origin;
    stage::Size visible{640.0f, 960.0f};
    stage::Rect safe{0.0f, 0.0f, 640.0f, 960.0f};
    stage::Size design{640.0f, 960.0f};
    stage::Size frame{640.0f, 960.0f};
    if (const stage::View* view = stage::View::current()) {
        origin = view->visibleOrigin();
        visible = view->visibleSize();
        safe = view->safeArea();
        design = view->designResolution();
        frame = view->frameSize();
    } else {
        stage::log("Game: no view yet, screen metrics are those of the design resolution");
    }

    SCREEN_BASE_SIZE = design;
    SCREEN_CENTER = {origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f};
    SCREEN_SIZE = {origin.x + visible.width, origin.y + visible.height};
    SCREEN_GL_SIZE = frame;

    const SafeEdges edges = computeSafeEdges(frame, SCREEN_SIZE, safe);
    SCREEN_SAFE_LEFT = edges.left;
    SCREEN_SAFE_BOTTOM = edges.bottom;
    SCREEN_SAFE_RIGHT = edges.right;
    SCREEN_SAFE_TOP = edges.top;
    SCREEN_SAFE_WIDTH = edges.right - edges.left;
    SCREEN_SAFE_HEIGHT = edges.top - edges.bottom;
}

Game::SafeEdges Game::computeSafeEdges(stage::Size frame, stage::Size screen, stage::Rect safeArea) {
    const float left = roundedMagnitude(safeArea.origin.x);
    const float bottom = roundedMagnitude(safeArea.origin.y);
    const float width = roundedMagnitude(safeArea.size.width);
    const float height = roundedMagnitude(safeArea.size.height);
    SafeEdges edges{left, bottom, left + width, bottom + height};

    // Narrows one axis to a band centred on the screen.
    auto centreBand = [](float& low, float& high, float screenExtent, float band) {
        low = (screenExtent - band) * 0.5f;
        high = low + band;
    };
    const float fw = frame.width;
    const float fh = frame.height;
    if (fw > fh) {
        if (fh > 0.0f && fw / fh < 1.5f) {
            if (height > kSquatBand && screen.height > kSquatBand)
                centreBand(edges.bottom, edges.top, screen.height, kSquatBand);
        } else if (width > kLandscapeBand) {
            centreBand(edges.left, edges.right, screen.width, kLandscapeBand);
        }
    } else if (fw > 0.0f && fh / fw < 1.5f) {
        if (width > kSquatBand && screen.width > kSquatBand) centreBand(edges.left, edges.right, screen.width, kSquatBand);
    } else if (height > kTallBand) {
        // A zero-width frame counts as tall: nothing better can be said of it.
        centreBand(edges.bottom, edges.top, screen.height, kTallBand);
    }
    return edges;
}

void Game::loadSettings() {
    // Before the opening scene asks, the language is the first one.
    selectLanguage = std::max(0, gamekeys::load(gamekeys::kLanguage));
    newbiePackBought = gamekeys::load(gamekeys::kNewbiePack);
    loadData();
}

void Game::loadData() {
    gender = gamekeys::load(gamekeys::kGender);
    if (gender != 0 && gender != 1) {
        // An unreadable value (-1) or a damaged store. Text rows and key
        // letters exist for 0 and 1 only; anything else would mix the two.
        stage::log("Game: stored gender %d is neither 0 nor 1, using 1", gender);
        gender = 1;
    }
    _contectNum = gamekeys::load(gamekeys::kContactCount);
    if (_contectNum < 1 || _contectNum > kContactSlots) {
        const int32_t used = _contectNum < 1 ? 1 : kContactSlots;
        stage::log("Game: stored contact count %d is not 1 to %d, using %d", _contectNum, kContactSlots, used);
        _contectNum = used;
    }
    fillUnlockTables();
    interstitialTimer = 0.0f;
}

void Game::fillUnlockTables() {
    contactDelays = kContactDelays;
    contactOrder = kContactOrder;
}

const char* Game::getModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Cheat: return "Cheat";
        case GameMode::Debug: return "Debug";
        case GameMode::DebugAndCheat: return "Debug & Cheat";
        case GameMode::Hint: return "Hint";
        case GameMode::Release: return "Release";
    }
    return "Unknown";
}

std::string Game::getLanguage() {
    switch (stage::Device::language()) {
        case stage::Language::Chinese:
        case stage::Language::ChineseSH: return "cn";
        case stage::Language::Japanese: return "ja";
        default: return "en";
    }
}

bool Game::isTallScreenSize() {
    if (SCREEN_SIZE.width <= 0.0f) return false;
    return SCREEN_SIZE.height / SCREEN_SIZE.width >= 16.0f / 9.0f;
}

void Game::calcVidiraduAfterSleep() {
    if (idleIncome == nullptr) return;
    // An hour at most per slice, so the engine's per-slice rules see the time as it would have passed.
    for (int64_t remaining = idleIncome->loadLocalTime(); remaining > 0; remaining -= kSleepSlice)
        idleIncome->processAddScore(static_cast<double>(std::min<int64_t>(remaining, kSleepSlice)));
    idleIncome->save();
}

void Game::onCommonCallback(const std::string& key, const std::string& value) {
    Game* game = SingleInstance<Game>::existing();
    if (game == nullptr) return;
    if (game->socialShareListener != nullptr && key.find("GameShare") != std::string::npos) {
        if (value == "1") {
            game->socialShareListener->onSocialShareSuccess();
        } else {
            game->socialShareListener->onSocialShareFailed();
        }
        return;
    }
    if (game->gameCenterListener != nullptr && key.find("GameCenter_Rank") != std::string::npos) {
        errno = 0;
        char* end = nullptr;
        const long parsed = std::strtol(value.c_str(), &end, 10);
        int rank = 0;
        if (end == value.c_str() || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
            stage::log("Game: rank message with an unreadable value, taken as 0");
        } else {
            rank = static_cast<int>(parsed);
        }
        game->gameCenterListener->onGameCenterRank(key, rank);
        return;
    }
    if (game->commonListener != nullptr) game->commonListener->onCommonCallback(key, value);
}
