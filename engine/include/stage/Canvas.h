#pragma once
#include <cstdint>
#include <vector>

#include "stage/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace stage {

class Image;

/// The drawing side of the scene graph: nodes draw on it in world (design)
/// units with y up; it maps them onto an SDL renderer's pixels at a scale.
/// A window and an off-screen surface draw through the same code.
class Canvas {
public:
    /// Draws on `renderer` (not owned), whose output is `pixelWidth` x
    /// `pixelHeight`, with `scale` pixels per design unit.
    Canvas(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, float scale);

    SDL_Renderer* renderer() const { return renderer_; }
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
    /// Same with an SDL texture of this canvas's renderer and its source in texture pixels.
    void drawTexture(SDL_Texture* texture, const Rect& source, const Rect& world, Color tint = Color(),
                     std::uint8_t opacity = 255);

    /// Restricts drawing to a world rectangle (intersected with the current
    /// clip) until the matching popClip.
    void pushClip(const Rect& world);
    void popClip();
    /// True when a world rectangle can show anything under the current clip.
    bool isVisible(const Rect& world) const;

    /// A world point to output pixels (top-left origin).
    Vec2 toPixels(Vec2 world) const;
    /// Image and fill calls made since construction (for benchmarks).
    int drawCalls() const { return drawCalls_; }

private:
    struct PixelRect {
        int x, y, w, h;
    };
    PixelRect pixelRect(const Rect& world) const;
    void applyClip();

    SDL_Renderer* renderer_;
    int pixelWidth_;
    int pixelHeight_;
    float scale_;
    std::vector<PixelRect> clips_;
    int drawCalls_ = 0;
};

}  // namespace stage
