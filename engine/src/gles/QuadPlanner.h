#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/Geometry.h"

namespace stage {

/// One textured rectangle as the GPU draws it.
struct GpuQuad {
    /// The pixels it covers (already inside the frame and the clip).
    PixelRect rect;
    /// Texture coordinates at its left / top and right / bottom edges.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    /// Where samples may fall (kept while the quad is cut into parts).
    float minU = 0, minV = 0, maxU = 0, maxV = 0;
    /// Premultiplied tint.
    std::uint8_t rgba[4] = {255, 255, 255, 255};
    unsigned texture = 0;
    /// Every pixel it covers ends up its own colour, whatever was under it:
    /// opaque texels, full alpha. Drawn without blending.
    bool opaque = false;
};

/// The part of `quad` inside `part` (which lies within quad.rect), its
/// texture coordinates interpolated as the GPU would across the whole quad.
GpuQuad cropped(const GpuQuad& quad, const PixelRect& part);

/// Consecutive quads of a plan drawn in one call.
struct QuadBatch {
    unsigned texture = 0;
    bool opaque = false;
    std::size_t first = 0;
    std::size_t count = 0;
};

/// Turns a frame's quads, in drawing order, into few draw calls and little
/// fill, with the same pixels: what a later opaque quad hides is cut away (a
/// software rasteriser pays for every pixel, hidden or not), and a quad joins
/// an earlier batch of its texture and blending when nothing drawn in between
/// overlaps it, so overlapping quads keep their order.
class QuadPlanner {
public:
    /// Plans `quads` over `frame`. Replaces the previous plan.
    void plan(const std::vector<GpuQuad>& quads, const PixelRect& frame);
    /// What is still seen, batch after batch.
    const std::vector<GpuQuad>& quads() const { return planned_; }
    const std::vector<QuadBatch>& batches() const { return batches_; }
    /// Parts of the frame holding every pixel no opaque quad covers (a clear
    /// only needs these); they may hold more when that saves many pieces.
    const std::vector<PixelRect>& uncovered() const { return uncovered_; }

private:
    struct Building {
        QuadBatch key;
        PixelRect bounds;
        std::vector<GpuQuad> quads;
    };
    void cull(const std::vector<GpuQuad>& quads, const PixelRect& frame);
    void batch();

    std::vector<PixelRect> covers_;
    std::vector<GpuQuad> seen_;
    std::vector<Building> building_;
    std::vector<GpuQuad> planned_;
    std::vector<QuadBatch> batches_;
    std::vector<PixelRect> uncovered_;
};

}  // namespace stage
