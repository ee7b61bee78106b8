#pragma once
#include <cstdint>
#include <vector>

#include "stage/DrawBackend.h"
#include "stage/Geometry.h"

namespace stage {

class Image;

/// The drawing side of the scene graph: nodes draw on it in world (design)
/// units with y up; it maps them onto a back end's pixels at a scale. Every
/// back end (software, GLES) and every output draws through the same code.
class Canvas {
public:
    /// Draws through `backend` (not owned; null draws nothing), whose output is
    /// `pixelWidth` x `pixelHeight`, with `scale` pixels per design unit.
    Canvas(DrawBackend* backend, int pixelWidth, int pixelHeight, float scale);

    DrawBackend* backend() const { return backend_; }
    /// Pixels per design unit.
    float scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    /// Fills the whole output with a colour.
    void clear(Color color);
    /// Fills a world rectangle; `opacity` multiplies the colour's alpha.
    void fillRect(const Rect& world, Color color, std::uint8_t opacity = 255);
    /// Draws the outline of a world rectangle, `thickness` design units wide.
    void strokeRect(const Rect& world, Color color, std::uint8_t opacity = 255, float thickness = 2.0f);
    /// Draws the part `source` (image pixels, top-left origin) of an image into a
    /// world rectangle, tinted by `tint` and faded by `opacity`.
    void drawImage(Image& image, const Rect& source, const Rect& world, Color tint = Color(),
                   std::uint8_t opacity = 255);
    /// Hands what is queued to the output (the renderers do this after each frame).
    void flush();

    /// Restricts drawing to a world rectangle (intersected with the current
    /// clip) until the matching popClip.
    void pushClip(const Rect& world);
    void popClip();
    /// True when a world rectangle can show anything under the current clip.
    bool isVisible(const Rect& world) const;

    /// A world point to output pixels (top-left origin).
    Vec2 toPixels(Vec2 world) const;
    /// Draw calls the back end has issued (for benchmarks): one per fill or
    /// picture in software, one per batch on the GPU.
    int drawCalls() const;

private:
    PixelRect pixelRect(const Rect& world) const;
    void applyClip();

    DrawBackend* backend_;
    int pixelWidth_;
    int pixelHeight_;
    float scale_;
    std::vector<PixelRect> clips_;
};

}  // namespace stage
