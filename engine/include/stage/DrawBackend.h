#pragma once
#include <cstdint>

#include "stage/Geometry.h"

namespace stage {

class Image;

/// What a Canvas draws through: the pixel operations of one output. The
/// software back end draws with SDL's renderer, the GLES one with OpenGL ES 2;
/// both blend "source over" with the same arithmetic (premultiplied on the
/// GPU), so their pictures differ only by rounding and filtering.
class DrawBackend {
public:
    virtual ~DrawBackend() = default;
    /// Sets every pixel of the output to `color`, whatever the clip.
    virtual void clear(Color color) = 0;
    /// Blends a colour (straight alpha) over a rectangle.
    virtual void fill(const PixelRect& target, Color color) = 0;
    /// Blends the part `source` (image pixels, top-left origin) of an image
    /// over a rectangle, its colour multiplied by `tint` and its alpha by `opacity`.
    virtual void drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                           std::uint8_t opacity) = 0;
    /// Limits drawing to a rectangle (an empty one hides everything); null lifts the limit.
    virtual void setClip(const PixelRect* clip) = 0;
    /// Hands queued drawing on to the output; a batching back end draws only here
    /// (and when its queue is full).
    virtual void flush() {}
    /// Draw calls issued to the output so far.
    virtual int drawCalls() const = 0;
};

}  // namespace stage
