#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "GlesTextures.h"
#include "QuadPlanner.h"
#include "ScaledTextures.h"
#include "stage/DrawBackend.h"

namespace stage {

/// Draws with OpenGL ES 2 (also on ES 3 contexts) into the framebuffer bound
/// when the frame begins. Quads are queued, clipped on the CPU, and planned
/// when they are flushed (QuadPlanner): hidden parts dropped, opaque quads
/// drawn without blending, the rest batched by texture. Fills, and the plain
/// middles of framed pictures, draw with a program that samples no texture.
/// A picture drawn about as large as the frame is drawn from a copy already
/// scaled to its size (ScaledTextures), 1:1.
/// A screen of pictures, labels and colour layers takes a handful of calls. Blending is premultiplied "source over", which
/// gives the software renderer's straight-alpha results.
///
/// GL calls are made only between contextCreated() and contextLost(), and
/// only while that context is current on the calling thread.
class GlesBackend : public DrawBackend {
public:
    GlesBackend() = default;
    ~GlesBackend() override;
    GlesBackend(const GlesBackend&) = delete;
    GlesBackend& operator=(const GlesBackend&) = delete;

    /// A new context is current: makes the program and buffers. Names of an
    /// older context are forgotten unseen (that context is gone).
    bool contextCreated();
    /// The context is gone or going: forgets every name, makes no GL call.
    void contextLost();
    /// Deletes every GL object (the context must be current), then as contextLost.
    void release();
    bool hasContext() const { return program_ != 0; }

    /// Starts a frame of `width` x `height` pixels into the bound framebuffer.
    void beginFrame(int width, int height);
    /// Textures held in the context.
    std::size_t textureCount() const { return textures_.textureCount() + scaled_.count(); }
    /// Pixels drawn from a texture so far (filled ones not counted).
    std::int64_t texturedPixels() const { return texturedPixels_; }

    void clear(Color color) override;
    void fill(const PixelRect& target, Color color) override;
    void drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                   std::uint8_t opacity) override;
    void setClip(const PixelRect* clip) override;
    void flush() override;
    int drawCalls() const override { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float minU, minV, maxU, maxV;  // where samples may fall
    };
    static GpuQuad plainQuad(const PixelRect& target, const std::uint8_t (&rgba)[4], bool opaque);
    static std::optional<PixelRect> plainCore(const GlesTextures::PartLook& look, int x0, int y0, int x1, int y1,
                                              const PixelRect& target);
    void queue(const GpuQuad& quad, const PixelRect& part);
    bool queueScaled(Image& image, int x0, int y0, int x1, int y1, const PixelRect& target,
                     const std::uint8_t (&rgba)[4], bool opaque);
    void clearUncovered();
    void drawPlanned();

    GlesTextures textures_;
    ScaledTextures scaled_;
    std::vector<GpuQuad> queued_;
    std::optional<Color> pendingClear_;
    QuadPlanner planner_;
    std::vector<Vertex> vertices_;
    GLuint program_ = 0;
    GLuint fillProgram_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLint sizeUniform_ = -1;
    GLint fillSizeUniform_ = -1;
    int width_ = 0;
    int height_ = 0;
    bool clipped_ = false;
    PixelRect clip_;
    int drawCalls_ = 0;
    std::int64_t texturedPixels_ = 0;
};

}  // namespace stage
