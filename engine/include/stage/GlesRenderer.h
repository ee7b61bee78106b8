#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "stage/Canvas.h"
#include "stage/Geometry.h"

namespace stage {

class GlesBackend;
class Node;

/// The scene drawn with OpenGL ES 2 into the framebuffer bound in the context
/// current on the calling thread: a phone's window surface, an SDL window, or
/// an off-screen buffer. The host tells it when a context appears and when it
/// goes; in between, and only then, it makes GL calls. Every texture lives in
/// the context and is made again from its image on the next context, so a lost
/// context costs the game nothing but the time to upload.
class GlesRenderer {
public:
    GlesRenderer();
    /// Deletes its GL objects when it still has a context, which must then be current.
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// A new context is current (the first, or one after a loss): makes the
    /// program and buffers; what belonged to an older context is forgotten.
    /// False (logged) when the program cannot be made; drawing then does nothing.
    bool contextCreated();
    /// The context is gone or about to go: forgets every GL name, no GL call.
    void contextLost();
    /// Deletes every GL object (the context must be current) and keeps no context.
    void release();
    bool hasContext() const;

    /// Starts a frame of the given pixel size into the bound framebuffer; `scale`
    /// pixels per design unit, or with 0 the scale that fits the current view.
    Canvas& beginFrame(int pixelWidth, int pixelHeight, float scale = 0.0f);
    /// Hands the frame's queued drawing to GL.
    void endFrame();
    /// One whole frame: clears to `background` and draws the running scene.
    void renderScene(int pixelWidth, int pixelHeight, Color background = Color(0, 0, 0));
    /// One whole frame of a tree with its root at the world origin.
    void renderTree(Node& root, int pixelWidth, int pixelHeight, float scale, Color background = Color(0, 0, 0));

    /// Between frames, draws the running scene into a buffer of its own of the
    /// given size and reads it: RGBA rows from the top, empty when there is no
    /// context or no buffer. The bound framebuffer is bound again afterwards and
    /// keeps what it shows, so a capture of the screen has the screen's own pixels.
    std::vector<std::uint8_t> captureScene(int pixelWidth, int pixelHeight, Color background = Color(0, 0, 0));

    /// Draw calls issued so far (one per batch).
    int drawCalls() const;
    /// Textures alive in the context (atlas pages and pictures of their own).
    std::size_t textureCount() const;
    /// Pixels drawn from a texture so far (what a software rasteriser samples).
    std::int64_t texturedPixels() const;

private:
    std::unique_ptr<GlesBackend> backend_;
    std::optional<Canvas> canvas_;
};

}  // namespace stage
