// velvetine: the playable desktop build and the off-screen runner.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostScript.h"
#include "app/AppDelegate.h"
#include "services/BuildSettings.h"
#include "stage/Audio.h"
#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Inspect.h"
#include "stage/Key.h"
#include "stage/Node.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace {

namespace fs = std::filesystem;
using desktop::HostOptions;
using desktop::ScriptStep;

// Without a script or --seconds an off-screen run ends after this much game time.
constexpr double kDefaultOffscreenSeconds = 10.0;

int failWith(const std::string& message, int code = 1) {
    std::fprintf(stderr, "velvetine: %s\n", message.c_str());
    return code;
}

bool saveScreen(const HostOptions& options, const std::string& file) {
    stage::OffscreenRenderer renderer(static_cast<int>(options.frame.width), static_cast<int>(options.frame.height));
    if (!renderer.isReady()) return false;
    renderer.renderScene();
    if (!renderer.savePng(file)) return false;
    std::printf("velvetine: screenshot written to %s\n", fs::absolute(file).c_str());
    return true;
}

void tapAt(stage::Vec2 design) {
    stage::Director& director = stage::Director::instance();
    director.dispatchTouch(stage::TouchPhase::Began, design);
    director.dispatchTouch(stage::TouchPhase::Ended, design);
}

// Runs one step; false (with the reason) when it cannot be done.
bool runStep(const ScriptStep& step, const HostOptions& options, std::string* error) {
    switch (step.kind) {
        case ScriptStep::Kind::Wait:
            return true;
        case ScriptStep::Kind::Tap:
            tapAt({step.x, step.y});
            return true;
        case ScriptStep::Kind::TapNode: {
            stage::Node* node = stage::findByName(stage::Director::instance().shownScene(), step.text);
            if (!node) {
                *error = "no node named \"" + step.text + "\" in the running scene";
                return false;
            }
            const stage::Size size = node->contentSize();
            tapAt(node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}));
            return true;
        }
        case ScriptStep::Kind::Type:
            if (!stage::TextInput::insertText(step.text)) {
                *error = "no text box has the focus";
                return false;
            }
            return true;
        case ScriptStep::Kind::Shot:
            if (!saveScreen(options, step.text)) {
                *error = "could not write " + step.text;
                return false;
            }
            return true;
        case ScriptStep::Kind::Tree: {
            const std::string out = stage::dumpTree(stage::Director::instance().shownScene());
            std::fputs(out.empty() ? "(no scene)\n" : out.c_str(), stdout);
            return true;
        }
    }
    return true;
}

fs::path defaultResources() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("resources") : exe.parent_path().parent_path() / "resources";
}

// The window: the frame size, shrunk to fit the display's usable area.
SDL_Window* openWindow(const HostOptions& options) {
    int width = static_cast<int>(options.frame.width);
    int height = static_cast<int>(options.frame.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float fit = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.95f / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    return SDL_CreateWindow(AppDelegate::kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_ALLOW_HIGHDPI);  // fixed aspect keeps mouse-to-design mapping exact
}

// A mouse position in window points to design units, whatever the window's size.
stage::Vec2 mouseToDesign(SDL_Window* window, int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    stage::View* view = stage::View::current();
    const stage::Size frame = view->frameSize();
    return view->pixelToDesign({x * frame.width / std::max(w, 1), y * frame.height / std::max(h, 1)});
}

}  // namespace

int main(int argc, char** argv) {
    const desktop::ParsedOptions parsed = desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velvetine: %s\n%s", parsed.error.c_str(), desktop::usageText());
        return 2;
    }
    const HostOptions& options = parsed.options;
    if (options.help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }

    std::vector<ScriptStep> steps;
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile, std::ios::binary);
        if (!in) return failWith("cannot read the script " + options.scriptFile, 2);
        std::stringstream text;
        text << in.rdbuf();
        desktop::ParsedScript script = desktop::parseScript(text.str());
        if (!script.error.empty()) return failWith(options.scriptFile + ": " + script.error, 2);
        steps = std::move(script.steps);
    }

    const fs::path resources = options.resourcesDir.empty() ? defaultResources() : fs::path(options.resourcesDir);
    if (!fs::is_directory(resources))
        return failWith("no resource folder at " + resources.string() + " (build the velvetine_resources target)");
    stage::FileLookup::setResourceRoot(fs::absolute(resources).string());
    if (!options.dataDir.empty()) {
        if (!stage::makeFolders(options.dataDir)) return failWith("cannot create the data folder " + options.dataDir);
        stage::FileLookup::setWritablePath(fs::absolute(options.dataDir).string());
    }
    if (!options.settingsFile.empty() && !BuildSettings::getInstance()->load(options.settingsFile))
        return failWith("cannot read the settings file " + options.settingsFile);

    if (options.language) stage::Device::setLanguage(*options.language);
    if (options.country) stage::Device::setCountry(*options.country);
    stage::Device::setTablet(options.tablet);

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

    // Off screen the clock moves with the frames, so a run does the same every time.
    if (options.offscreen) {
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        stage::Clock::setFixed(static_cast<double>(stage::Clock::now()));
    } else if (options.timeScale != 1.0) {
        stage::Clock::useScaled(options.timeScale);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<stage::WindowRenderer> renderer;
    if (!options.offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return failWith(std::string("no display (") + SDL_GetError() + "); try --offscreen");
        window = openWindow(options);
        if (!window) return failWith(std::string("cannot open a window: ") + SDL_GetError());
        renderer = std::make_unique<stage::WindowRenderer>(window);
        if (!renderer->isReady()) return failWith(std::string("cannot draw into the window: ") + SDL_GetError());
        // Sound only with a window: off-screen runs stay silent and repeatable.
        stage::AudioEngine::install(stage::createSdlMixerAudioEngine());
    }

    stage::Application* app = stage::Application::install(std::make_unique<AppDelegate>());
    (void)app->surfaceAttributes();
    if (!app->didFinishLaunching()) return failWith("the game could not start");

    stage::Director& director = stage::Director::instance();
    const double stopAt = options.seconds ? *options.seconds
                                          : (options.offscreen && steps.empty() ? kDefaultOffscreenSeconds : -1.0);
    double gameTime = 0.0;
    double waitUntil = 0.0;
    size_t nextStep = 0;
    int exitCode = 0;
    bool quit = false;
    bool background = false;
    int screenshots = 0;
    Uint64 last = SDL_GetPerformanceCounter();

    while (!quit) {
        if (window) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                switch (event.type) {
                    case SDL_QUIT:
                        quit = true;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP:
                        if (event.button.button == SDL_BUTTON_LEFT)
                            director.dispatchTouch(event.type == SDL_MOUSEBUTTONDOWN ? stage::TouchPhase::Began
                                                                                      : stage::TouchPhase::Ended,
                                                   mouseToDesign(window, event.button.x, event.button.y));
                        break;
                    case SDL_MOUSEMOTION:
                        if (event.motion.state & SDL_BUTTON_LMASK)
                            director.dispatchTouch(stage::TouchPhase::Moved,
                                                   mouseToDesign(window, event.motion.x, event.motion.y));
                        break;
                    case SDL_TEXTINPUT:
                        stage::TextInput::insertText(event.text.text);
                        break;
                    case SDL_KEYDOWN:
                        if (event.key.keysym.sym == SDLK_BACKSPACE) stage::TextInput::deleteBackward();
                        if (event.key.keysym.sym == SDLK_RETURN) stage::TextInput::pressReturn();
                        if (event.key.keysym.sym == SDLK_ESCAPE) director.dispatchKey(stage::Key::Back);
                        if (event.key.keysym.sym == SDLK_F12)
                            saveScreen(options, "velvetine-screenshot-" + std::to_string(++screenshots) + ".png");
                        break;
                    case SDL_WINDOWEVENT:
                        // Minimising is the desktop's way of leaving the app.
                        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
                            background = true;
                            app->didEnterBackground();
                        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && background) {
                            background = false;
                            app->willEnterForeground();
                        }
                        break;
                    default:
                        break;
                }
            }
            if (stage::TextInput::isActive() != static_cast<bool>(SDL_IsTextInputActive())) {
                if (stage::TextInput::isActive())
                    SDL_StartTextInput();
                else
                    SDL_StopTextInput();
            }
        }

        // Script steps that are due run before the frame, in order, up to the next wait.
        while (nextStep < steps.size() && gameTime >= waitUntil) {
            const ScriptStep& step = steps[nextStep++];
            std::string error;
            if (!runStep(step, options, &error)) {
                std::fprintf(stderr, "velvetine: %s: line %d: %s\n", options.scriptFile.c_str(), step.line, error.c_str());
                exitCode = 1;
                quit = true;
                break;
            }
            if (step.kind == ScriptStep::Kind::Wait) waitUntil = gameTime + step.seconds;
        }
        if (quit) break;
        const bool scriptDone = nextStep >= steps.size() && gameTime >= waitUntil;
        if (stopAt >= 0.0 ? gameTime >= stopAt : (options.offscreen && scriptDone)) break;

        double dt = director.frameInterval();
        if (window) {
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = std::clamp(static_cast<double>(now - last) / SDL_GetPerformanceFrequency(), 0.0, 0.25);
            last = now;
        }
        const double gameDt = dt * options.timeScale;
        if (options.offscreen) stage::Clock::advance(gameDt);
        director.mainLoop(static_cast<float>(gameDt));
        gameTime += gameDt;

        if (renderer) {
            renderer->renderFrame();
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / SDL_GetPerformanceFrequency();
            const double rest = director.frameInterval() - spent;
            if (rest > 0.0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        }
    }

    if (exitCode == 0 && !options.screenshot.empty() && !saveScreen(options, options.screenshot))
        exitCode = failWith("could not write the screenshot " + options.screenshot);
    stage::Application::uninstall();
    stage::AudioEngine::install(nullptr);
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    return exitCode;
}
