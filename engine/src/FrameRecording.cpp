/*
 * Records a frame's drawing calls so that a frame equal to the one on screen need not be drawn
 * again. FrameGate::changed records the scene into next_ and compares it, together with the
 * output's size and scale, with shown_. When they differ, draw replays next_ to the real backend
 * and swaps the two recordings. So draw belongs after a changed call, whose recording and output
 * size it uses. Replaying also leaves out what a later opaque call would cover.
 */
#include "stage/FrameRecording.h"

#include <algorithm>
#include <utility>

#include "stage/Canvas.h"
#include "stage/Director.h"

namespace stage {

// The image pointer is left out and the serial compared in its place. Fields an operation does not
// set keep their defaults, so they do not upset the comparison.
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
    // Held without ownership: the image must live until the recording has been replayed.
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

namespace {

// Rectangles that do not meet give a size of 0, not a negative one. {0, 0, 100, 100} and {80, 90,
// 50, 50} give {80, 90, 20, 10}.
PixelRect intersectionOf(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool holds(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Covers smaller than this are not worth checking every call against.
constexpr int kLeastCoverArea = 64 * 64;

}  // namespace

void FrameRecording::replay(DrawBackend& target, int width, int height) const {
    // Where each call can show (its rectangle, clipped and on the output), and
    // the opaque calls that may hide earlier ones.
    const PixelRect output{0, 0, width, height};
    // Entries for clears and clip changes stay unused; the index matches calls_.
    std::vector<PixelRect> shows(calls_.size());
    std::vector<std::size_t> covers;
    PixelRect clip = output;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        // A new clip replaces the one before it; clips do not narrow each other here.
        if (call.op == Op::Clip) clip = intersectionOf(call.target, output);
        if (call.op == Op::NoClip) clip = output;
        if (call.op != Op::Fill && call.op != Op::Image) continue;
        shows[i] = intersectionOf(call.target, clip);
        const bool opaque = call.op == Op::Fill ? call.color.a == 255
                                                : call.opacity == 255 && call.image->isOpaque();
        // 64 by 64 is just enough; 100 by 40 has an area of 4000 and is passed over.
        if (opaque && shows[i].width * shows[i].height >= kLeastCoverArea) covers.push_back(i);
    }
    // Covers are in call order, so this index moves forward only, past those at or before call i.
    // A call can thus be hidden by later ones but not by itself.
    std::size_t nextCover = 0;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        if (call.op == Op::Fill || call.op == Op::Image) {
            while (nextCover < covers.size() && covers[nextCover] <= i) ++nextCover;
            if (shows[i].width <= 0 || shows[i].height <= 0) continue;
            bool hidden = false;
            // One cover has to hold the whole visible part; two that hide it between them do not
            // count.
            for (std::size_t c = nextCover; c < covers.size() && !hidden; ++c) hidden = holds(shows[covers[c]], shows[i]);
            if (hidden) continue;
        }
        switch (call.op) {
            case Op::Clear: target.clear(call.color); break;
            // The full target goes to the backend, not the clipped one, because clip calls are
            // replayed as well and are not skipped.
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
    // Until the first draw there is nothing to compare with, so the frame counts as changed.
    const bool same = shownValid_ && nextOutput_ == shownOutput_ && next_.sameAs(shown_);
    if (same) ++skipped_;
    return !same;
}

void FrameGate::draw(DrawBackend& backend) {
    next_.replay(backend, nextOutput_.width, nextOutput_.height);
    // Drawn calls become the shown ones without a copy; the old ones wait in next_ for the reset
    // in changed().
    std::swap(next_, shown_);
    shownOutput_ = nextOutput_;
    shownValid_ = true;
    ++drawn_;
}

}  // namespace stage
