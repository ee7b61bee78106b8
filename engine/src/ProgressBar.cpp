#include "stage/ProgressBar.h"

#include <algorithm>

#include "stage/Canvas.h"

namespace stage {

ProgressBar::ProgressBar(const std::string& file) : ProgressBar(make<Sprite>(file)) {}

ProgressBar::ProgressBar(Sprite* sprite) : sprite_(sprite ? sprite : make<Sprite>()) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite_->contentSize());
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressBar::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

Rect ProgressBar::shownFraction() const {
    float alpha = percentage_ / 100.0f;
    // Half-extent on each axis: whole where the axis does not change, alpha where it does.
    float halfX = ((1.0f - rate_.x) + alpha * rate_.x) * 0.5f;
    float halfY = ((1.0f - rate_.y) + alpha * rate_.y) * 0.5f;
    auto span = [](float mid, float half, float& lo, float& hi) {
        lo = mid - half;
        hi = mid + half;
        if (lo < 0.0f) hi -= lo, lo = 0.0f;
        if (hi > 1.0f) lo -= hi - 1.0f, hi = 1.0f;
        lo = std::max(0.0f, lo);
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, halfX, x0, x1);
    span(midpoint_.y, halfY, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressBar::draw(Canvas& canvas, const DrawState& state) {
    Image* image = sprite_->image();
    if (!image) return;
    Rect f = shownFraction();
    if (f.size.width <= 0.0f || f.size.height <= 0.0f) return;
    Rect frame = sprite_->frame();
    Size size = contentSize();
    // Image rows run top-down, node space bottom-up.
    Rect source(frame.origin.x + f.minX() * frame.size.width, frame.origin.y + (1.0f - f.maxY()) * frame.size.height,
                f.size.width * frame.size.width, f.size.height * frame.size.height);
    Rect local(f.minX() * size.width, f.minY() * size.height, f.size.width * size.width, f.size.height * size.height);
    canvas.drawImage(*image, source, state.toWorld.apply(local), state.color, state.opacity);
}

}  // namespace stage
