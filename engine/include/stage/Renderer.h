#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stage/Canvas.h"
#include "stage/FrameRecording.h"
#include "stage/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace stage {

class DrawBackend;
class GlesRenderer;
class Node;

/// Pixels per design unit that fit the current view's visible area into an
/// output of the given pixel size (the view's own scale when it matches).
float sceneScaleFor(int pixelWidth, int pixelHeight);

/// The drawing back ends, chosen once at start.
enum class RendererKind { Software, Gles };
/// "software" or "gles".
const char* rendererName(RendererKind kind);
/// The kind a name stands for; nullopt for any other name.
std::optional<RendererKind> rendererFromName(const std::string& name);
/// The back end off-screen renderers use when not told: software until a host chooses.
void setOffscreenRendererKind(RendererKind kind);
RendererKind offscreenRendererKind();
/// True when an off-screen GLES context can be made here (tried once per
/// process; `whyNot` says why not).
bool offscreenGlesAvailable(std::string* whyNot = nullptr);
/// "OpenGL ES 3.2 Mesa ... / llvmpipe (...)" of that context; empty without one.
std::string offscreenGlesDescription();

/// Draws into an RGBA32 picture with no window: SDL's software renderer, or
/// OpenGL ES through EGL's surfaceless platform (one context shared by every
/// GLES off-screen renderer of the process), read back when pixels are asked
/// for. Used for screenshots, image tests and tools.
class OffscreenRenderer {
public:
    /// An output of the given pixel size; `scale` pixels per design unit, or
    /// with 0 the scale that fits the current view (sceneScaleFor).
    OffscreenRenderer(int pixelWidth, int pixelHeight, float scale = 0.0f)
        : OffscreenRenderer(pixelWidth, pixelHeight, scale, offscreenRendererKind()) {}
    OffscreenRenderer(int pixelWidth, int pixelHeight, float scale, RendererKind kind);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// False when the output could not be made (logged); drawing then does nothing.
    bool isReady() const;
    RendererKind kind() const { return kind_; }
    /// The canvas to draw on directly; pixels read afterwards include what it drew.
    Canvas& canvas();
    /// Clears to `background` and draws the director's running scene.
    void renderScene(Color background = Color(0, 0, 0));
    /// Clears to `background` and draws one tree with its root at the world origin.
    void renderTree(Node& root, Color background = Color(0, 0, 0));
    /// The output pixel at (x, y), top-left origin; transparent outside.
    Color pixel(int x, int y) const;
    /// Writes the output as PNG; false (logged) on failure.
    bool savePng(const std::string& path) const;
    /// The output's pixels (RGBA32).
    SDL_Surface* surface() const;
    /// GPU textures held (0 in software).
    std::size_t textureCount() const;
    /// Pictures held already scaled to the size they were drawn at (software only, else 0).
    std::size_t scaledPictureCount() const;
    /// Draw calls issued so far: one per fill or picture in software, one per batch on the GPU.
    int drawCalls() const;
    /// Pixels drawn from a texture so far (GPU only, else 0).
    std::int64_t texturedPixels() const;

private:
    struct Gpu;
    Canvas& beginGpuFrame();
    void readBack() const;

    RendererKind kind_;
    int width_;
    int height_;
    float scale_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawBackend> software_;
    std::unique_ptr<Canvas> softwareCanvas_;
    std::unique_ptr<Gpu> gpu_;
    mutable bool stale_ = false;
};

/// Draws the running scene into a window (the desktop host): with an SDL
/// renderer, or with OpenGL ES in an SDL GLES context (the window must then
/// have been made with SDL_WINDOW_OPENGL after prepareGlesWindow()). The
/// output size is read on every frame, so resizing and high-DPI just work.
class WindowRenderer {
public:
    /// Sets SDL's context attributes for an OpenGL ES 2 window; call before making the window.
    static void prepareGlesWindow();

    /// Draws into `window` (not owned) with the given back end: SDL's software
    /// renderer, or an OpenGL ES context of the window's own.
    explicit WindowRenderer(SDL_Window* window, RendererKind kind = RendererKind::Software);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    /// False when the back end could not be made here; failure() says why in
    /// one line (not logged: the host decides what to say and what to try next).
    bool isReady() const;
    const std::string& failure() const { return failure_; }
    /// With OpenGL ES, the context's version and renderer; empty otherwise.
    std::string glesDescription() const;
    /// Clears, draws the running scene and presents it, when it would differ
    /// from what the window shows; true when it drew. A skipped frame leaves
    /// the window as it is.
    bool renderFrame(Color background = Color(0, 0, 0));
    /// The window lost what it showed (uncovered, resized): the next frame draws.
    void forgetShownFrame() { gate_.forget(); }
    /// Frames drawn and skipped so far.
    const FrameGate& frames() const { return gate_; }
    /// Draws the running scene into the window's back buffer, without
    /// presenting it, and writes those pixels (the window's own output size)
    /// as PNG; false (logged) on failure.
    bool savePng(const std::string& path, Color background = Color(0, 0, 0));
    /// The window of the live WindowRenderer, or null (headless).
    static SDL_Window* currentWindow();

private:
    class GlesWindow;
    Size drawFrame(Color background);
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawBackend> software_;  // kept: it holds the renderer's scaled pictures
    std::unique_ptr<GlesWindow> gles_;
    FrameGate gate_;
    std::string failure_;
};

/// Draws the running scene at a pixel size into a PNG file; false (logged) on failure.
using SceneCapture = std::function<bool(int pixelWidth, int pixelHeight, const std::string& path)>;
/// How screen captures are drawn. A host that draws the screen sets its own,
/// so a capture has the pixels the player sees; empty (the default) draws
/// each capture with a new OffscreenRenderer of the off-screen kind.
void setSceneCapture(SceneCapture capture);
/// Captures through a GLES renderer that draws the screen: `makeCurrent`
/// makes its context current on the calling thread, then it draws the scene
/// into a buffer of its own (GlesRenderer::captureScene).
SceneCapture glesSceneCapture(GlesRenderer& renderer, std::function<bool()> makeCurrent);

/// Renders the running scene at the view's frame size into a PNG file named
/// `fileName` in the writable path, then calls `done(succeeded, fullPath)`.
/// A name with a folder part or ".." is refused (done(false, "")).
void captureScreen(const std::function<void(bool succeeded, const std::string& path)>& done,
                   const std::string& fileName);

}  // namespace stage
