// velvetine: the playable desktop build and the off-screen runner. This file
// reads the options and wires the parts together; the window is SdlPlatform's,
// scripts are ScriptPlayer's, the clock rules are GameClock's.
#define SDL_MAIN_HANDLED
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ContentWatch.h"
#include "DesktopHostFacts.h"
#include "DataFolder.h"
#include "DataFolderLock.h"
#include "DesktopStore.h"
#include "GameClock.h"
#include "GameProbe.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "HostScript.h"
#include "OffscreenOutput.h"
#include "RendererChoice.h"
#include "ScriptPlayer.h"
#include "SdlPlatform.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "screens/OpeningScene.h"
#include "services/BuildSettings.h"
#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/HostFacts.h"
#include "stage/Random.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/SettingsStore.h"
#include "stage/Semantics.h"
#include "stage/View.h"
#include "stage/WebPageLoader.h"
#include "stage/plugins/PurchasePlugin.h"

namespace {

namespace fs = std::filesystem;
using desktop::HostOptions;
using desktop::LogLevel;

// Without a script or --seconds an off-screen run ends after this much game time.
constexpr double kDefaultOffscreenSeconds = 10.0;
// The seed of runs that repeat: scripts and off-screen runs.
constexpr unsigned kRepeatableSeed = 1;
// The furthest the next-delivery key looks ahead.
constexpr double kNextDeliveryBound = 24 * 3600.0;

int failWith(const std::string& message, int code = 1) {
    desktop::hostLine(LogLevel::Error, message);
    desktop::uninstallHostLog();
    return code;
}

fs::path defaultResources() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("resources") : exe.parent_path().parent_path() / "resources";
}

bool readScript(const std::string& file, std::vector<desktop::ScriptStep>* steps, std::string* error) {
    std::error_code folder;
    std::ifstream in(file, std::ios::binary);
    // A folder opens as a stream that reads nothing: as unreadable as a missing file.
    if (!in || fs::is_directory(file, folder)) {
        *error = "cannot read the script " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    desktop::ParsedScript script = desktop::parseScript(text.str());
    if (!script.error.empty()) {
        *error = file + ": " + script.error;
        return false;
    }
    *steps = std::move(script.steps);
    return true;
}

// The picker's choice made for the player on a fresh install (--language).
// True once there is nothing left to do: the choice was made or no picker came.
bool preselectLanguage(int choice) {
    stage::Scene* shown = stage::Director::instance().shownScene();
    if (!shown) return false;
    for (stage::Node* child : shown->children()) {
        if (auto* opening = dynamic_cast<OpeningScene*>(child)) {
            if (opening->getLanguageNode()) opening->languageBtnCallback(nullptr, choice);
            return true;
        }
    }
    return desktop::mainSceneIn(shown) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) would kill the process at the store's next
    // write; ignored, that write fails like one on a full disk, which the store
    // survives with progress kept in memory.
    std::signal(SIGXFSZ, SIG_IGN);
    const desktop::ParsedOptions parsed = desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velvetine: %s\n%s", parsed.error.c_str(), desktop::usageText());
        return 2;
    }
    const HostOptions& options = parsed.options;
    if (options.help) {
        desktop::hostOutput(desktop::usageText());
        return 0;
    }
    desktop::installHostLog(options.logLevel ? *options.logLevel : isatty(STDERR_FILENO) ? LogLevel::Info : LogLevel::Warn);

    std::vector<desktop::ScriptStep> steps;
    std::string error;
    if (!options.scriptFile.empty() && !readScript(options.scriptFile, &steps, &error)) return failWith(error, 2);

    const fs::path resources = options.resourcesDir.empty() ? defaultResources() : fs::path(options.resourcesDir);
    if (!fs::is_directory(resources))
        return failWith("no resource folder at " + resources.string() + " (build the velvetine_resources target)");
    stage::FileLookup::setApplicationName(AppDelegate::kApplicationName);
    stage::FileLookup::setResourceRoot(fs::absolute(resources).string());
    // Before the game adds its artworks folder, so that the labelled copies win.
    if (options.artLabels) stage::FileLookup::addSearchPath("artworks-labels");
    if (!options.dataDir.empty()) {
        if (!stage::makeFolders(options.dataDir)) return failWith("cannot create the data folder " + options.dataDir);
        stage::FileLookup::setWritablePath(fs::absolute(options.dataDir).string());
    }
    const std::string dataFolder = stage::FileLookup::writablePath();
    // Listing the store only reads it; everything else keeps other games off
    // the folder. Static, so that it is let go after the store has closed.
    static std::unique_ptr<desktop::DataFolderLock> folderLock;
    if (!options.dumpStore || options.reset) {
        folderLock = desktop::DataFolderLock::take(dataFolder, &error);
        if (!folderLock) return failWith(error);
    }
    desktop::hostLine(LogLevel::Info, "data folder " + dataFolder);
    if (options.reset) {
        const std::string aside = desktop::setDataAside(dataFolder, std::time(nullptr), &error);
        if (!error.empty()) return failWith(error);
        desktop::hostLine(LogLevel::Info, aside.empty() ? "fresh install (the data folder was empty)"
                                                        : "fresh install; the old data is kept in " + aside);
    }
    if (!options.settingsFile.empty() && !BuildSettings::getInstance()->load(options.settingsFile))
        return failWith("cannot read the settings file " + options.settingsFile);
    if (options.dumpStore) {
        desktop::hostOutput(desktop::storeListing());
        desktop::uninstallHostLog();
        return 0;
    }

    stage::HostFacts::install(std::make_unique<stage::ValueHostFacts>(desktop::hostFacts(options)));

    // The view exists before launch so the safe area is in place when the game
    // computes its metrics; launch keeps the view and sets the same policy.
    stage::View* view = stage::View::install(std::make_unique<stage::View>(AppDelegate::kWindowTitle, options.frame));
    view->setDesignResolution({AppDelegate::kDesignWidth, AppDelegate::kDesignHeight},
                              AppDelegate::resolutionPolicyFor(options.frame));
    if (options.hasSafeInsets) {
        const stage::Size visible = view->visibleSize();
        const stage::Vec2 origin = view->visibleOrigin();
        const float height = visible.height - options.safeTop - options.safeBottom;
        if (height <= 0.0f) return failWith("--safe-insets leave no safe area on this frame");
        view->setSafeArea({origin.x, origin.y + options.safeBottom, visible.width, height});
    }

    std::unique_ptr<desktop::SdlPlatform> platform;
    std::unique_ptr<desktop::OffscreenOutput> offscreen;
    if (options.offscreen) {
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        offscreen = std::make_unique<desktop::OffscreenOutput>(options.renderer, options.frame);
    } else {
        platform = desktop::SdlPlatform::open(options, &error);
        if (!platform) return failWith(error);
        // The game's own screen captures are drawn by the window's back end (a
        // GLES window draws them in its own context).
        const desktop::RendererChoice& renderer = platform->rendererChoice();
        desktop::hostLine(renderer.level, renderer.line);
    }
    // Scripts and off-screen runs move the clock with the frames, so they do the same every time.
    const bool frameDriven = options.offscreen || !steps.empty();
    desktop::startGameClock(options, frameDriven);
    if (frameDriven && options.timeScale != 1.0)
        desktop::hostLine(LogLevel::Info, "--time-scale is for play in the window; scripts and off-screen runs move the "
                                          "clock 1/60 s a frame");
    if (options.seed || frameDriven) stage::Random::seed(options.seed.value_or(kRepeatableSeed));

    // Web pages are fetched for real in window play; scripted and off-screen runs keep them
    // pending, so network timing cannot change what they do.
    if (!frameDriven) stage::WebView::setPageLoader(stage::httpPageLoader());
    // Before launch, where the game connects to its purchase plug-in.
    auto ownedStore = std::make_unique<desktop::DesktopStore>(options.purchases);
    desktop::DesktopStore* store = ownedStore.get();
    stage::installPurchasePlugin(std::move(ownedStore));
    stage::Application* app = stage::Application::install(std::make_unique<AppDelegate>());
    (void)app->surfaceAttributes();
    if (!app->didFinishLaunching()) return failWith("the game could not start");

    stage::Director& director = stage::Director::instance();
    auto frame = [&](double seconds) {
        store->deliverAnswers();  // the store answers between frames, never during one
        if (frameDriven) stage::Clock::advance(seconds);
        director.mainLoop(static_cast<float>(seconds));
        // The reader's view is polled once a frame, as a phone's host does: a dialog that appears takes the focus.
        stage::semanticsChangeCount();
        // What a screen reader would speak politely after the frame: new messages, as news in the log.
        for (const std::string& text : stage::takeAnnouncements()) desktop::hostLine(desktop::LogLevel::Info, "say: " + text);
    };
    const desktop::FrameRunner oneFrame = [&] { frame(desktop::kFrameSeconds); };
    auto shot = [&](const std::string& file) {
        const bool saved = platform ? platform->saveWindowPng(file) : offscreen->savePng(file);
        if (saved) desktop::hostOutput("velvetine: screenshot written to " + fs::absolute(file).string() + "\n");
        return saved;
    };
    int screenshots = 0;
    auto onHostKey = [&](desktop::HostKey key) {
        switch (key) {
            case desktop::HostKey::MinuteOn: desktop::moveClock(60, oneFrame); break;
            case desktop::HostKey::HourOn: desktop::moveClock(3600, oneFrame); break;
            case desktop::HostKey::NextDelivery: {
                const std::string before = desktop::deliveryMark(director.shownScene());
                if (!desktop::moveClockUntil([&] { return desktop::deliveryMark(director.shownScene()) != before; },
                                             kNextDeliveryBound, oneFrame))
                    desktop::hostLine(LogLevel::Info, "nothing is due within a day");
                break;
            }
            case desktop::HostKey::Screenshot:
                shot("velvetine-screenshot-" + std::to_string(++screenshots) + ".png");
                break;
        }
    };

    std::unique_ptr<desktop::ScriptPlayer> player;
    if (!steps.empty())
        player = std::make_unique<desktop::ScriptPlayer>(options.scriptFile, std::move(steps),
                                                         desktop::ScriptServices{oneFrame, shot});
    std::unique_ptr<desktop::ContentWatch> watch;
    if (options.watch)
        watch = std::make_unique<desktop::ContentWatch>(stage::FileLookup::resourceRoot(), 30, options.sourcesDir);
    bool languagePending = options.languageChoice >= 0;

    const double stopAt = options.seconds ? *options.seconds
                                          : (options.offscreen && !player ? kDefaultOffscreenSeconds : -1.0);
    double runTime = 0.0;
    int exitCode = 0;
    while (true) {
        if (platform && !platform->pumpEvents(*app, onHostKey)) break;
        if (languagePending) languagePending = !preselectLanguage(options.languageChoice);
        if (player && !player->runDueSteps()) {
            exitCode = 1;
            break;
        }
        if (stopAt >= 0.0 ? runTime >= stopAt : (options.offscreen && player && player->done())) break;
        if (watch) watch->check();

        const double seconds = frameDriven ? desktop::kFrameSeconds : platform->frameSeconds();
        frame(seconds);
        runTime += seconds;
        if (platform) {
            platform->setTitle(desktop::windowTitle(frameDriven ? 1.0 : options.timeScale,
                                                    stage::SettingsStore::instance().savesChanges()));
            platform->drawFrame(!frameDriven);
        }
        if (options.firstFrame) {
            if (offscreen && !offscreen->draw()) exitCode = failWith("could not draw off screen");
            break;
        }
    }

    if (exitCode == 0 && !options.screenshot.empty() && !shot(options.screenshot))
        exitCode = failWith("could not write the screenshot " + options.screenshot);
    offscreen.reset();
    if (platform)
        desktop::hostLine(LogLevel::Info, "frames drawn " + std::to_string(platform->framesDrawn()) + ", skipped " +
                                              std::to_string(platform->framesSkipped()) + " (unchanged)");
    stage::Application::uninstall();
    platform.reset();
    desktop::uninstallHostLog();
    return exitCode;
}
