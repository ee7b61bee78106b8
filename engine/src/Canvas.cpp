#include "stage/Canvas.h"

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

Canvas::Canvas(DrawBackend* backend, int pixelWidth, int pixelHeight, float scale)
    : backend_(backend), pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale) {
    if (backend_) backend_->setClip(nullptr);
}

Vec2 Canvas::toPixels(Vec2 world) const {
    return {world.x * scale_, static_cast<float>(pixelHeight_) - world.y * scale_};
}

// Edges are rounded one by one so that rectangles sharing an edge in design
// units share it in pixels too (no seams between nine-slice pieces).
PixelRect Canvas::pixelRect(const Rect& world) const {
    int left = static_cast<int>(std::lround(world.minX() * scale_));
    int right = static_cast<int>(std::lround(world.maxX() * scale_));
    int top = static_cast<int>(std::lround(pixelHeight_ - world.maxY() * scale_));
    int bottom = static_cast<int>(std::lround(pixelHeight_ - world.minY() * scale_));
    return {left, top, right - left, bottom - top};
}

void Canvas::clear(Color color) {
    if (backend_) backend_->clear(color);
}

void Canvas::fillRect(const Rect& world, Color color, std::uint8_t opacity) {
    if (!backend_ || !isVisible(world)) return;
    std::uint8_t alpha = times(color.a, opacity);
    if (alpha == 0) return;
    PixelRect p = pixelRect(world);
    if (p.width <= 0 || p.height <= 0) return;
    backend_->fill(p, Color(color.r, color.g, color.b, alpha));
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
    if (!backend_ || opacity == 0 || !isVisible(world)) return;
    PixelRect p = pixelRect(world);
    if (p.width <= 0 || p.height <= 0 || source.size.width <= 0 || source.size.height <= 0) return;
    backend_->drawImage(image, source, p, tint, opacity);
}

void Canvas::flush() {
    if (backend_) backend_->flush();
}

int Canvas::drawCalls() const { return backend_ ? backend_->drawCalls() : 0; }

void Canvas::pushClip(const Rect& world) {
    PixelRect p = pixelRect(world);
    if (!clips_.empty()) {
        const PixelRect& outer = clips_.back();
        int left = std::max(p.x, outer.x), top = std::max(p.y, outer.y);
        int right = std::min(p.x + p.width, outer.x + outer.width), bottom = std::min(p.y + p.height, outer.y + outer.height);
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
    if (!backend_) return;
    if (clips_.empty()) {
        backend_->setClip(nullptr);
        return;
    }
    PixelRect p = clips_.back();
    p.width = std::max(0, p.width);
    p.height = std::max(0, p.height);
    backend_->setClip(&p);
}

bool Canvas::isVisible(const Rect& world) const {
    PixelRect p = pixelRect(world);
    int left = 0, top = 0, right = pixelWidth_, bottom = pixelHeight_;
    if (!clips_.empty()) {
        const PixelRect& c = clips_.back();
        left = c.x;
        top = c.y;
        right = c.x + c.width;
        bottom = c.y + c.height;
    }
    return p.x < right && p.x + p.width > left && p.y < bottom && p.y + p.height > top;
}

void ColorLayer::draw(Canvas& canvas, const DrawState& state) {
    Size size = contentSize();
    canvas.fillRect(state.toWorld.apply(Rect(0, 0, size.width, size.height)), state.color, state.opacity);
}

}  // namespace stage
