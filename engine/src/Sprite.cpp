#include "stage/Sprite.h"

#include <algorithm>

#include "stage/Canvas.h"

namespace stage {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::Sprite(const std::string& file) : Sprite() { setImage(file); }

Sprite::Sprite(Image* image) : Sprite() { setImage(image); }

Sprite::Sprite(Image* image, const Rect& frame) : Sprite() {
    setImage(image);
    setFrame(frame);
}

bool Sprite::setImage(const std::string& file) {
    Image* image = file.empty() ? nullptr : ImageCache::get(file);
    setImage(image);
    file_ = image ? file : std::string();
    if (!image) missing_ = file;
    return image != nullptr;
}

void Sprite::setImage(Image* image) {
    image_ = image;
    file_.clear();
    missing_.clear();
    frame_ = image ? Rect(0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())) : Rect();
    setContentSize(frame_.size);
}

void Sprite::setFrame(const Rect& frame) {
    if (!image_) return;
    float w = static_cast<float>(image_->width()), h = static_cast<float>(image_->height());
    float x = std::clamp(frame.origin.x, 0.0f, w), y = std::clamp(frame.origin.y, 0.0f, h);
    frame_ = Rect(x, y, std::clamp(frame.size.width, 0.0f, w - x), std::clamp(frame.size.height, 0.0f, h - y));
    setContentSize(frame_.size);
}

void Sprite::draw(Canvas& canvas, const DrawState& state) {
    if (!image_) return;
    Size size = contentSize();
    canvas.drawImage(*image_, frame_, state.toWorld.apply(Rect(0, 0, size.width, size.height)), state.color,
                     state.opacity);
}

NineSliceSprite::NineSliceSprite() { setAnchorPoint({0.5f, 0.5f}); }

NineSliceSprite::NineSliceSprite(const std::string& file) : NineSliceSprite() {
    if (setImage(file)) {
        Size s = originalSize();
        setInsets(s.width / 3, s.width / 3, s.height / 3, s.height / 3);
    }
}

NineSliceSprite::NineSliceSprite(const std::string& file, float left, float right, float top, float bottom)
    : NineSliceSprite() {
    setImage(file);
    setInsets(left, right, top, bottom);
}

bool NineSliceSprite::setImage(const std::string& file) {
    bool hadImage = image_;
    image_ = file.empty() ? nullptr : ImageCache::get(file);
    file_ = image_ ? file : std::string();
    Size s = originalSize();
    if (!hadImage) setContentSize(s);
    if (left_ + right_ > s.width || top_ + bottom_ > s.height)
        setInsets(s.width / 3, s.width / 3, s.height / 3, s.height / 3);
    return image_;
}

Size NineSliceSprite::originalSize() const { return image_ ? image_->size() : Size(); }

void NineSliceSprite::setInsets(float left, float right, float top, float bottom) {
    left_ = std::max(0.0f, left);
    right_ = std::max(0.0f, right);
    top_ = std::max(0.0f, top);
    bottom_ = std::max(0.0f, bottom);
    clampInsets();
}

void NineSliceSprite::clampInsets() {
    Size s = originalSize();
    if (left_ + right_ > s.width) {
        float k = s.width / (left_ + right_);
        left_ *= k;
        right_ *= k;
    }
    if (top_ + bottom_ > s.height) {
        float k = s.height / (top_ + bottom_);
        top_ *= k;
        bottom_ *= k;
    }
}

void NineSliceSprite::draw(Canvas& canvas, const DrawState& state) {
    if (!image_) return;
    Size image = originalSize();
    Size size = contentSize();
    // A target smaller than the corners shrinks the corners in proportion.
    float kx = left_ + right_ > size.width && left_ + right_ > 0 ? size.width / (left_ + right_) : 1.0f;
    float ky = top_ + bottom_ > size.height && top_ + bottom_ > 0 ? size.height / (top_ + bottom_) : 1.0f;
    const float srcX[4] = {0, left_, image.width - right_, image.width};
    const float srcY[4] = {0, top_, image.height - bottom_, image.height};  // top-down
    const float dstX[4] = {0, left_ * kx, size.width - right_ * kx, size.width};
    const float dstY[4] = {size.height, size.height - top_ * ky, bottom_ * ky, 0};  // y up
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect source(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            Rect target(dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]);
            if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 ||
                target.size.height <= 0)
                continue;
            canvas.drawImage(*image_, source, state.toWorld.apply(target), state.color, state.opacity);
        }
    }
}

}  // namespace stage
