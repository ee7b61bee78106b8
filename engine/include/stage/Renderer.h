#pragma once
#include <functional>
#include <memory>
#include <string>

#include "stage/Canvas.h"
#include "stage/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace stage {

class Node;

/// Pixels per design unit that fit the current view's visible area into an
/// output of the given pixel size (the view's own scale when it matches).
float sceneScaleFor(int pixelWidth, int pixelHeight);

/// Draws into an RGBA32 surface with SDL's software renderer: no window, no
/// video subsystem. Used for screenshots, image tests and tools.
class OffscreenRenderer {
public:
    /// An output of the given pixel size; `scale` pixels per design unit, or
    /// with 0 the scale that fits the current view (sceneScaleFor).
    OffscreenRenderer(int pixelWidth, int pixelHeight, float scale = 0.0f);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// False when the surface or renderer could not be made (logged); drawing then does nothing.
    bool isReady() const { return renderer_ != nullptr; }
    Canvas& canvas() { return *canvas_; }
    /// Clears to `background` and draws the director's running scene.
    void renderScene(Color background = Color(0, 0, 0));
    /// Clears to `background` and draws one tree with its root at the world origin.
    void renderTree(Node& root, Color background = Color(0, 0, 0));
    /// The output pixel at (x, y), top-left origin; transparent outside.
    Color pixel(int x, int y) const;
    /// Writes the output as PNG; false (logged) on failure.
    bool savePng(const std::string& path) const;
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};

/// Draws the running scene into a window (the desktop host). The window's
/// output size is read on every frame, so resizing and high-DPI just work.
class WindowRenderer {
public:
    /// Makes an SDL renderer for `window` (not owned); `flags` as for SDL_CreateRenderer.
    explicit WindowRenderer(SDL_Window* window, unsigned flags = 0);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    bool isReady() const { return renderer_ != nullptr; }
    /// Clears, draws the running scene and presents it.
    void renderFrame(Color background = Color(0, 0, 0));
    /// Draws the running scene into the window's back buffer, without
    /// presenting it, and writes those pixels (the window's own output size)
    /// as PNG; false (logged) on failure.
    bool savePng(const std::string& path, Color background = Color(0, 0, 0));
    SDL_Renderer* renderer() const { return renderer_; }
    /// The window of the live WindowRenderer, or null (headless).
    static SDL_Window* currentWindow();

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
};

/// Renders the running scene at the view's frame size into a PNG file named
/// `fileName` in the writable path, then calls `done(succeeded, fullPath)`.
/// A name with a folder part or ".." is refused (done(false, "")).
void captureScreen(const std::function<void(bool succeeded, const std::string& path)>& done,
                   const std::string& fileName);

}  // namespace stage
