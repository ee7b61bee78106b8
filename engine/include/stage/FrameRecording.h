#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/DrawBackend.h"
#include "stage/Geometry.h"
#include "stage/Image.h"
#include "stage/Ref.h"

namespace stage {

/// The drawing of one frame as the list of back-end calls it makes. Pictures
/// are kept (retained) and compared by serial, as an image's pixels never
/// change after it is made: two equal lists draw the same pixels.
class FrameRecording final : public DrawBackend {
public:
    void clear(Color color) override;
    void fill(const PixelRect& target, Color color) override;
    void drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                   std::uint8_t opacity) override;
    void setClip(const PixelRect* clip) override;
    /// Nothing is drawn, so no draw calls.
    int drawCalls() const override { return 0; }

    /// Forgets every call and lets go of the pictures.
    void reset() { calls_.clear(); }
    /// Makes the recorded calls again, in order, on a back end that draws, for
    /// an output of `width` x `height` pixels. A fill or picture that a later
    /// opaque one covers whole (a screen under a full-screen one) is left out:
    /// the pixels are the same.
    void replay(DrawBackend& target, int width, int height) const;
    /// True when both make the same calls with the same values.
    bool sameAs(const FrameRecording& other) const;
    /// Number of calls recorded.
    std::size_t size() const { return calls_.size(); }

private:
    enum class Op : std::uint8_t { Clear, Fill, Image, Clip, NoClip };
    struct Call {
        Op op = Op::Clear;
        Color color;  // clear and fill colour, or the picture's tint
        std::uint8_t opacity = 255;
        PixelRect target;  // fill, picture or clip rectangle
        Rect source;
        RefPtr<Image> image;
        std::uint64_t serial = 0;
        bool operator==(const Call& other) const;
    };
    std::vector<Call> calls_;
};

/// Decides, frame by frame, whether an output must draw the running scene:
/// the scene is recorded (no pixel touched) and compared with the frame the
/// output shows. Whatever changed on screen (a node, a text, a picture, a
/// scroll, a transition) changes the recording, so nothing needs to mark
/// itself; a frame that would show the same pixels is skipped.
class FrameGate {
public:
    /// Records the running scene for an output of this size and scale, cleared
    /// to `background`. True when it differs from the frame last drawn (or none
    /// was drawn, or the output lost it): draw() it then.
    bool changed(int pixelWidth, int pixelHeight, float scale, Color background);
    /// Draws the frame recorded last on the output's back end and takes it as
    /// the frame shown.
    void draw(DrawBackend& backend);
    /// The output no longer shows the last frame (a new surface, a window
    /// uncovered): the next frame is drawn whatever it holds.
    void forget() { shownValid_ = false; }
    /// Frames drawn and frames skipped since the gate was made.
    std::uint64_t framesDrawn() const { return drawn_; }
    std::uint64_t framesSkipped() const { return skipped_; }

private:
    struct Output {
        int width = 0;
        int height = 0;
        float scale = 0.0f;
        bool operator==(const Output& o) const { return width == o.width && height == o.height && scale == o.scale; }
    };
    FrameRecording next_;
    FrameRecording shown_;
    Output nextOutput_;
    Output shownOutput_;
    bool shownValid_ = false;
    std::uint64_t drawn_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace stage
