#include "QuadPlanner.h"

#include <algorithm>

namespace stage {
namespace {

// Past this many pieces a rectangle is left as it is: cutting it further
// would cost more draw work than the hidden pixels it saves.
constexpr std::size_t kMaxPiecesPerRect = 16;

int rectRight(const PixelRect& r) { return r.x + r.width; }
int rectBottom(const PixelRect& r) { return r.y + r.height; }

bool rectsOverlap(const PixelRect& a, const PixelRect& b) {
    return a.x < rectRight(b) && b.x < rectRight(a) && a.y < rectBottom(b) && b.y < rectBottom(a);
}

PixelRect rectUnion(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(rectRight(a), rectRight(b)) - left, std::max(rectBottom(a), rectBottom(b)) - top};
}

// The parts of `from` outside `hole`: bands above and below, then left and right between them.
void cutAway(const PixelRect& from, const PixelRect& hole, std::vector<PixelRect>& out) {
    if (!rectsOverlap(from, hole)) {
        out.push_back(from);
        return;
    }
    const int top = std::max(from.y, hole.y), end = std::min(rectBottom(from), rectBottom(hole));
    if (hole.y > from.y) out.push_back({from.x, from.y, from.width, hole.y - from.y});
    if (rectBottom(hole) < rectBottom(from)) out.push_back({from.x, rectBottom(hole), from.width, rectBottom(from) - rectBottom(hole)});
    if (hole.x > from.x) out.push_back({from.x, top, hole.x - from.x, end - top});
    if (rectRight(hole) < rectRight(from)) out.push_back({rectRight(hole), top, rectRight(from) - rectRight(hole), end - top});
}

bool rectContains(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && rectRight(inner) <= rectRight(outer) &&
           rectBottom(inner) <= rectBottom(outer);
}

// `pieces` (one rectangle) minus every rectangle of `holes`, unless that makes
// too many pieces; gone whole when one hole holds it, however many cut it first.
void cutAwayAll(std::vector<PixelRect>& pieces, const std::vector<PixelRect>& holes) {
    for (const PixelRect& hole : holes)
        if (rectContains(hole, pieces.front())) {
            pieces.clear();
            return;
        }
    std::vector<PixelRect> next;
    for (const PixelRect& hole : holes) {
        next.clear();
        for (const PixelRect& piece : pieces) cutAway(piece, hole, next);
        if (next.size() > kMaxPiecesPerRect) return;
        pieces.swap(next);
        if (pieces.empty()) return;
    }
}

}  // namespace

GpuQuad cropped(const GpuQuad& quad, const PixelRect& part) {
    GpuQuad out = quad;
    const PixelRect& r = quad.rect;
    auto along = [](float a, float b, int at, int from, int length) {
        return length > 0 ? a + (b - a) * static_cast<float>(at - from) / static_cast<float>(length) : a;
    };
    out.rect = part;
    out.u0 = along(quad.u0, quad.u1, part.x, r.x, r.width);
    out.u1 = along(quad.u0, quad.u1, rectRight(part), r.x, r.width);
    out.v0 = along(quad.v0, quad.v1, part.y, r.y, r.height);
    out.v1 = along(quad.v0, quad.v1, rectBottom(part), r.y, r.height);
    return out;
}

void QuadPlanner::plan(const std::vector<GpuQuad>& quads, const PixelRect& frame) {
    cull(quads, frame);
    batch();
}

// From the last quad back: each loses what the opaque quads after it cover.
void QuadPlanner::cull(const std::vector<GpuQuad>& quads, const PixelRect& frame) {
    covers_.clear();
    seen_.clear();
    std::vector<PixelRect> pieces;
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        pieces.assign(1, it->rect);
        cutAwayAll(pieces, covers_);
        // Pushed in reverse, so the pieces of one quad come out in their own order.
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
            seen_.push_back(*piece == it->rect ? *it : cropped(*it, *piece));
        if (it->opaque && !pieces.empty()) covers_.push_back(it->rect);
    }
    std::reverse(seen_.begin(), seen_.end());
    uncovered_.assign(1, frame);
    cutAwayAll(uncovered_, covers_);
}

void QuadPlanner::batch() {
    building_.clear();
    for (const GpuQuad& quad : seen_) {
        // The earliest batch of the same state it can join: none after it may overlap the quad.
        Building* join = nullptr;
        for (auto it = building_.rbegin(); it != building_.rend(); ++it) {
            if (it->key.texture == quad.texture && it->key.opaque == quad.opaque) join = &*it;
            if (rectsOverlap(it->bounds, quad.rect) &&
                std::any_of(it->quads.begin(), it->quads.end(),
                            [&](const GpuQuad& other) { return rectsOverlap(other.rect, quad.rect); }))
                break;
        }
        if (!join) {
            building_.push_back({{quad.texture, quad.opaque, 0, 0}, quad.rect, {}});
            join = &building_.back();
        }
        join->bounds = rectUnion(join->bounds, quad.rect);
        join->quads.push_back(quad);
    }
    planned_.clear();
    batches_.clear();
    for (const Building& b : building_) {
        batches_.push_back({b.key.texture, b.key.opaque, planned_.size(), b.quads.size()});
        planned_.insert(planned_.end(), b.quads.begin(), b.quads.end());
    }
}

}  // namespace stage
