#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HostOptions.h"
#include "RendererChoice.h"

struct SDL_Window;

namespace stage {
class Application;
class WindowRenderer;
}  // namespace stage

// The window side of the desktop host, the way a platform back end of the
// engine is shaped: it opens the window, turns SDL's events into the engine's
// touches, keys, text input and lifecycle calls, paces frames and draws.
namespace desktop {

/// Keys of the window that belong to the host rather than the game.
enum class HostKey { MinuteOn, HourOn, NextDelivery, Screenshot };

class SdlPlatform {
public:
    /// Opens the window for the frame of `options`, shrunk to fit the display,
    /// drawn with the back end `options` asks for (by default OpenGL ES in a
    /// context of the window, software when that cannot be had).
    /// Null with the reason in `error` when there is no display or no window.
    static std::unique_ptr<SdlPlatform> open(const HostOptions& options, std::string* error);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Passes the waiting events on: the mouse as the finger, Escape as the
    /// back key, typed text to the focused box, minimising and restoring as
    /// background and foreground. False once the window was closed.
    bool pumpEvents(stage::Application& app, const std::function<void(HostKey)>& onHostKey);
    /// Real seconds since the previous call (at most a quarter second, so a
    /// stall does not jump the game).
    double frameSeconds();
    /// Draws the running scene when it changed, then waits out the rest of
    /// the frame interval; with `wakeOnEvents`, only until the next event (a
    /// run whose clock moves a fixed step a frame keeps whole intervals).
    void drawFrame(bool wakeOnEvents);
    /// Frames drawn, and frames skipped as they would have shown the same pixels.
    std::uint64_t framesDrawn() const;
    std::uint64_t framesSkipped() const;
    /// Writes what the window shows as PNG, at the window's pixel size.
    bool saveWindowPng(const std::string& file);
    void setTitle(const std::string& title);
    /// The back end it draws with and the line that says why.
    const RendererChoice& rendererChoice() const { return rendererChoice_; }

private:
    SdlPlatform() = default;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<stage::WindowRenderer> renderer_;
    RendererChoice rendererChoice_;
    unsigned long long lastCounter_ = 0;
    unsigned long long frameStart_ = 0;
    bool background_ = false;
    std::string title_;
};

}  // namespace desktop
