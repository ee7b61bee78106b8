#include "stage/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "stage/Image.h"
#include "stage/Layer.h"

namespace stage {
namespace {

std::uint8_t times(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

}  // namespace

Canvas::Canvas(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, float scale)
    : renderer_(renderer), pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale) {
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

Vec2 Canvas::toPixels(Vec2 world) const {
    return {world.x * scale_, static_cast<float>(pixelHeight_) - world.y * scale_};
}

// Edges are rounded one by one so that rectangles sharing an edge in design
// units share it in pixels too (no seams between nine-slice pieces).
Canvas::PixelRect Canvas::pixelRect(const Rect& world) const {
    int left = static_cast<int>(std::lround(world.minX() * scale_));
    int right = static_cast<int>(std::lround(world.maxX() * scale_));
    int top = static_cast<int>(std::lround(pixelHeight_ - world.maxY() * scale_));
    int bottom = static_cast<int>(std::lround(pixelHeight_ - world.minY() * scale_));
    return {left, top, right - left, bottom - top};
}

void Canvas::clear(Color color) {
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    applyClip();
}

void Canvas::fillRect(const Rect& world, Color color, std::uint8_t opacity) {
    if (!renderer_ || !isVisible(world)) return;
    std::uint8_t alpha = times(color.a, opacity);
    if (alpha == 0) return;
    PixelRect p = pixelRect(world);
    if (p.w <= 0 || p.h <= 0) return;
    SDL_Rect rect{p.x, p.y, p.w, p.h};
    // An opaque fill is a plain copy, much cheaper than blending on the software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRect(renderer_, &rect);
    ++drawCalls_;
}

void Canvas::strokeRect(const Rect& world, Color color, std::uint8_t opacity, float thickness) {
    float t = std::min({thickness, world.size.width * 0.5f, world.size.height * 0.5f});
    if (t <= 0.0f) return;
    const Rect& r = world;
    fillRect(Rect(r.minX(), r.maxY() - t, r.size.width, t), color, opacity);
    fillRect(Rect(r.minX(), r.minY(), r.size.width, t), color, opacity);
    fillRect(Rect(r.minX(), r.minY() + t, t, r.size.height - 2 * t), color, opacity);
    fillRect(Rect(r.maxX() - t, r.minY() + t, t, r.size.height - 2 * t), color, opacity);
}

void Canvas::drawImage(Image& image, const Rect& source, const Rect& world, Color tint, std::uint8_t opacity) {
    if (!renderer_ || !isVisible(world)) return;
    SDL_Texture* texture = image.textureFor(renderer_);
    if (!texture) return;
    // Copying an opaque picture is much cheaper than blending it.
    SDL_SetTextureBlendMode(texture, image.isOpaque() && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    drawTexture(texture, source, world, tint, opacity);
}

void Canvas::drawTexture(SDL_Texture* texture, const Rect& source, const Rect& world, Color tint,
                         std::uint8_t opacity) {
    if (!renderer_ || !texture || opacity == 0 || !isVisible(world)) return;
    PixelRect p = pixelRect(world);
    if (p.w <= 0 || p.h <= 0 || source.size.width <= 0 || source.size.height <= 0) return;
    SDL_Rect from{static_cast<int>(source.origin.x), static_cast<int>(source.origin.y),
                  static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
    SDL_Rect to{p.x, p.y, p.w, p.h};
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, opacity);
    SDL_RenderCopy(renderer_, texture, &from, &to);
    ++drawCalls_;
}

void Canvas::pushClip(const Rect& world) {
    PixelRect p = pixelRect(world);
    if (!clips_.empty()) {
        const PixelRect& outer = clips_.back();
        int left = std::max(p.x, outer.x), top = std::max(p.y, outer.y);
        int right = std::min(p.x + p.w, outer.x + outer.w), bottom = std::min(p.y + p.h, outer.y + outer.h);
        p = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    clips_.push_back(p);
    applyClip();
}

void Canvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Canvas::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& p = clips_.back();
    // SDL treats an empty clip rectangle as "no clip"; a one-pixel clip far off
    // the output hides everything instead.
    SDL_Rect rect = p.w > 0 && p.h > 0 ? SDL_Rect{p.x, p.y, p.w, p.h} : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

bool Canvas::isVisible(const Rect& world) const {
    PixelRect p = pixelRect(world);
    int left = 0, top = 0, right = pixelWidth_, bottom = pixelHeight_;
    if (!clips_.empty()) {
        const PixelRect& c = clips_.back();
        left = c.x;
        top = c.y;
        right = c.x + c.w;
        bottom = c.y + c.h;
    }
    return p.x < right && p.x + p.w > left && p.y < bottom && p.y + p.h > top;
}

void ColorLayer::draw(Canvas& canvas, const DrawState& state) {
    Size size = contentSize();
    canvas.fillRect(state.toWorld.apply(Rect(0, 0, size.width, size.height)), state.color, state.opacity);
}

}  // namespace stage
