#include "stage/FrameRecording.h"

#include <utility>

#include "stage/Canvas.h"
#include "stage/Director.h"

namespace stage {

bool FrameRecording::Call::operator==(const Call& other) const {
    return op == other.op && color == other.color && opacity == other.opacity && target == other.target &&
           source == other.source && serial == other.serial;
}

void FrameRecording::clear(Color color) {
    Call call;
    call.op = Op::Clear;
    call.color = color;
    calls_.push_back(std::move(call));
}

void FrameRecording::fill(const PixelRect& target, Color color) {
    Call call;
    call.op = Op::Fill;
    call.color = color;
    call.target = target;
    calls_.push_back(std::move(call));
}

void FrameRecording::drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                               std::uint8_t opacity) {
    Call call;
    call.op = Op::Image;
    call.color = tint;
    call.opacity = opacity;
    call.target = target;
    call.source = source;
    call.image = &image;
    call.serial = image.serial();
    calls_.push_back(std::move(call));
}

void FrameRecording::setClip(const PixelRect* clip) {
    Call call;
    call.op = clip ? Op::Clip : Op::NoClip;
    if (clip) call.target = *clip;
    calls_.push_back(std::move(call));
}

void FrameRecording::replay(DrawBackend& target) const {
    for (const Call& call : calls_) {
        switch (call.op) {
            case Op::Clear: target.clear(call.color); break;
            case Op::Fill: target.fill(call.target, call.color); break;
            case Op::Image: target.drawImage(*call.image, call.source, call.target, call.color, call.opacity); break;
            case Op::Clip: target.setClip(&call.target); break;
            case Op::NoClip: target.setClip(nullptr); break;
        }
    }
    target.flush();
}

bool FrameRecording::sameAs(const FrameRecording& other) const { return calls_ == other.calls_; }

bool FrameGate::changed(int pixelWidth, int pixelHeight, float scale, Color background) {
    next_.reset();
    Canvas canvas(&next_, pixelWidth, pixelHeight, scale);
    canvas.clear(background);
    Director::instance().drawScene(canvas);
    nextOutput_ = {pixelWidth, pixelHeight, scale};
    const bool same = shownValid_ && nextOutput_ == shownOutput_ && next_.sameAs(shown_);
    if (same) ++skipped_;
    return !same;
}

void FrameGate::draw(DrawBackend& backend) {
    next_.replay(backend);
    std::swap(next_, shown_);
    shownOutput_ = nextOutput_;
    shownValid_ = true;
    ++drawn_;
}

}  // namespace stage
