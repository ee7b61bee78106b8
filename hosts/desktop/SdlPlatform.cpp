#include "SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/AppDelegate.h"
#include "stage/Application.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/Key.h"
#include "stage/Renderer.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace desktop {
namespace {

// SDL's own stand-ins for a display: it falls back to them by itself when
// there is none, and a window on them shows nobody anything.
bool isDisplaylessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

SDL_Window* openWindow(const HostOptions& options, Uint32 flags) {
    int width = static_cast<int>(options.frame.width);
    int height = static_cast<int>(options.frame.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float fit = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.95f / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    return SDL_CreateWindow(AppDelegate::kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_ALLOW_HIGHDPI | flags);  // fixed aspect keeps mouse-to-design mapping exact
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

std::unique_ptr<SdlPlatform> SdlPlatform::open(const HostOptions& options, std::string* error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no display (") + SDL_GetError() + "); --offscreen runs the game without one";
        return nullptr;
    }
    if ((!asked || !*asked) && isDisplaylessDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        *error = "no display (DISPLAY and WAYLAND_DISPLAY name none that answers); --offscreen runs the game without one";
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    // OpenGL ES first unless software was asked for; software whenever it cannot be had.
    GlesAttempt gles;
    if (options.renderer != stage::RendererKind::Software) {
        stage::WindowRenderer::prepareGlesWindow();
        platform->window_ = openWindow(options, SDL_WINDOW_OPENGL);
        if (platform->window_) {
            platform->renderer_ = std::make_unique<stage::WindowRenderer>(platform->window_, stage::RendererKind::Gles);
            gles.made = platform->renderer_->isReady();
            gles.detail = gles.made ? platform->renderer_->glesDescription() + " in the window's SDL context"
                                    : platform->renderer_->failure();
            if (!gles.made) {
                // A plain window for software, as if OpenGL had never been asked of it.
                platform->renderer_.reset();
                SDL_DestroyWindow(platform->window_);
                platform->window_ = nullptr;
                SDL_GL_ResetAttributes();
            }
        } else {
            gles.detail = std::string("no OpenGL window: ") + SDL_GetError();
        }
    }
    platform->rendererChoice_ = chooseRenderer(options.renderer, gles);
    if (!platform->renderer_) {
        platform->window_ = openWindow(options, 0);
        if (!platform->window_) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        platform->renderer_ = std::make_unique<stage::WindowRenderer>(platform->window_, stage::RendererKind::Software);
        if (!platform->renderer_->isReady()) {
            *error = "cannot draw into the window: " + platform->renderer_->failure();
            return nullptr;
        }
    }
    // Sound only with a window: off-screen runs stay silent and repeatable.
    stage::AudioEngine::install(stage::createSdlMixerAudioEngine());
    platform->lastCounter_ = platform->frameStart_ = SDL_GetPerformanceCounter();
    return platform;
}

SdlPlatform::~SdlPlatform() {
    stage::AudioEngine::install(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    // All of SDL, not just video: that also lets go of its D-Bus connection.
    SDL_Quit();
}

bool SdlPlatform::pumpEvents(stage::Application& app, const std::function<void(HostKey)>& onHostKey) {
    stage::Director& director = stage::Director::instance();
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    director.dispatchTouch(
                        event.type == SDL_MOUSEBUTTONDOWN ? stage::TouchPhase::Began : stage::TouchPhase::Ended,
                        mouseToDesign(window_, event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK)
                    director.dispatchTouch(stage::TouchPhase::Moved, mouseToDesign(window_, event.motion.x, event.motion.y));
                break;
            case SDL_TEXTINPUT:
                stage::TextInput::insertText(event.text.text);
                break;
            case SDL_KEYDOWN:
                switch (event.key.keysym.sym) {
                    case SDLK_BACKSPACE: stage::TextInput::deleteBackward(); break;
                    case SDLK_RETURN: stage::TextInput::pressReturn(); break;
                    case SDLK_ESCAPE: director.dispatchKey(stage::Key::Back); break;
                    case SDLK_F1: onHostKey(HostKey::MinuteOn); break;
                    case SDLK_F2: onHostKey(HostKey::HourOn); break;
                    case SDLK_F3: onHostKey(HostKey::NextDelivery); break;
                    case SDLK_F12: onHostKey(HostKey::Screenshot); break;
                    default: break;
                }
                break;
            case SDL_WINDOWEVENT:
                // What the window showed may be gone: the next frame draws whatever it holds.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    renderer_->forgetShownFrame();
                // Minimising is the desktop's way of leaving the app.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                    background_ = true;
                    app.didEnterBackground();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && background_) {
                    background_ = false;
                    app.willEnterForeground();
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
    return open;
}

double SdlPlatform::frameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return std::clamp(seconds, 0.0, 0.25);
}

void SdlPlatform::drawFrame(bool wakeOnEvents) {
    renderer_->renderFrame();
    // Until the next frame is due the host sleeps; a still screen then costs
    // the game's own step and nothing more.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double spent = static_cast<double>(now - frameStart_) / static_cast<double>(SDL_GetPerformanceFrequency());
    const double rest = stage::Director::instance().frameInterval() - spent;
    const auto ms = static_cast<int>(rest * 1000.0);
    if (rest > 0.0) {
        if (wakeOnEvents)
            SDL_WaitEventTimeout(nullptr, ms);
        else
            SDL_Delay(static_cast<Uint32>(ms));
    }
    frameStart_ = SDL_GetPerformanceCounter();
}

std::uint64_t SdlPlatform::framesDrawn() const { return renderer_->frames().framesDrawn(); }

std::uint64_t SdlPlatform::framesSkipped() const { return renderer_->frames().framesSkipped(); }

bool SdlPlatform::saveWindowPng(const std::string& file) { return renderer_->savePng(file); }

void SdlPlatform::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace desktop
