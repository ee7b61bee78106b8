#include "PixelBlend.h"

#include <algorithm>
#include <cstring>

namespace stage {
namespace {

// Two RGBA pixels, a channel a lane, wide enough for a product of two channels.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));
const Lanes full = {255, 255, 255, 255, 255, 255, 255, 255};
const Lanes alphaLane = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};

// x * y / 255 rounded down, as SDL's blitters compute it; exact for any two
// channel values (the product fits the lane), without a division.
inline unsigned times255(unsigned x, unsigned y) {
    const unsigned v = x * y;
    return (v + 1u + (v >> 8)) >> 8;
}

inline Lanes times255(Lanes x, Lanes y) {
    const Lanes v = x * y;
    return (v + 1 + (v >> 8)) >> 8;
}

// One pixel: the tinted, faded source colour over the target, as SDL blends
// (its "premultiply when alpha is below 255" is the same as always, since
// multiplying by 255 changes nothing).
inline void blendPixel(const std::uint8_t* s, std::uint8_t* d, const unsigned tint[3], unsigned fade) {
    const unsigned a = times255(s[3], fade);
    if (a == 0) return;
    const unsigned rest = 255u - a;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(times255(times255(s[c], tint[c]), a) + times255(rest, d[c]));
    d[3] = static_cast<std::uint8_t>(a + times255(rest, d[3]));
}

// The target pixels inside the clip, the output and the source part.
struct Span {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
    // Row y of the span in the target, and the source pixels drawn there.
    std::uint8_t* targetRow(SDL_Surface& target, int y) const {
        return static_cast<std::uint8_t*>(target.pixels) + y * target.pitch + left * 4;
    }
    const std::uint8_t* sourceRow(const SDL_Surface& source, const SDL_Rect& from, const SDL_Rect& to, int y) const {
        return static_cast<const std::uint8_t*>(source.pixels) + (from.y + y - to.y) * source.pitch +
               (from.x + left - to.x) * 4;
    }
};

Span spanOf(const SDL_Surface& source, const SDL_Rect& from, const SDL_Surface& target, const SDL_Rect& to,
            const SDL_Rect& clip) {
    return {std::max({to.x, clip.x, 0, to.x - from.x}), std::max({to.y, clip.y, 0, to.y - from.y}),
            std::min({to.x + to.w, clip.x + clip.w, target.w, to.x - from.x + source.w}),
            std::min({to.y + to.h, clip.y + clip.h, target.h, to.y - from.y + source.h})};
}

// SDL's plain blend: each channel's two products shifted down apart, the
// alpha channel blended as if the source's were 255; clear and solid pixels
// are kept and copied exactly.
inline void blendPlainPixel(const std::uint8_t* s, std::uint8_t* d) {
    const unsigned a = s[3];
    if (a == 0) return;
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    const unsigned rest = 255u - a;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(((s[c] * a) >> 8) + ((d[c] * rest) >> 8));
    d[3] = static_cast<std::uint8_t>(((255u * a) >> 8) + ((d[3] * rest) >> 8));
}

}  // namespace

void blendTinted(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                 const SDL_Rect& clip, Color tint, std::uint8_t opacity) {
    const Span span = spanOf(source, from, target, to, clip);
    if (span.empty()) return;
    const unsigned tints[3] = {tint.r, tint.g, tint.b};
    const unsigned fade = opacity;
    // The alpha lanes are multiplied by 255 where the colour lanes take the tint.
    const Lanes tintLanes = {tint.r, tint.g, tint.b, 255, tint.r, tint.g, tint.b, 255};
    const Lanes fadeLanes = {static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade),
                             static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade),
                             static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade)};
    for (int y = span.top; y < span.bottom; ++y) {
        const std::uint8_t* s = span.sourceRow(source, from, to, y);
        std::uint8_t* d = span.targetRow(target, y);
        int x = span.left;
        for (; x + 2 <= span.right; x += 2, s += 8, d += 8) {
            std::uint64_t pair;
            std::memcpy(&pair, s, 8);
            if ((pair & 0xFF000000FF000000ull) == 0) continue;  // both clear: the target stays
            Bytes sourceBytes, targetBytes;
            std::memcpy(&sourceBytes, s, 8);
            std::memcpy(&targetBytes, d, 8);
            const Lanes src = __builtin_convertvector(sourceBytes, Lanes);
            const Lanes dst = __builtin_convertvector(targetBytes, Lanes);
            const Lanes alpha = times255(__builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7), fadeLanes);
            const Lanes rest = full - alpha;
            // Colour lanes: tinted colour times alpha; alpha lanes: alpha itself.
            const Lanes colour = times255(times255(src, tintLanes), alpha);
            const Lanes over = (colour & ~alphaLane) | (alpha & alphaLane);
            const Bytes out = __builtin_convertvector(over + times255(rest, dst), Bytes);
            std::memcpy(d, &out, 8);
        }
        if (x < span.right) blendPixel(s, d, tints, fade);
    }
}

void blendPlain(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                const SDL_Rect& clip) {
    const Span span = spanOf(source, from, target, to, clip);
    if (span.empty()) return;
    const Lanes zero = {};
    for (int y = span.top; y < span.bottom; ++y) {
        const std::uint8_t* s = span.sourceRow(source, from, to, y);
        std::uint8_t* d = span.targetRow(target, y);
        int x = span.left;
        for (; x + 2 <= span.right; x += 2, s += 8, d += 8) {
            std::uint64_t pair;
            std::memcpy(&pair, s, 8);
            const std::uint64_t alphas = pair & 0xFF000000FF000000ull;
            if (alphas == 0) continue;  // both clear: the target stays
            if (alphas == 0xFF000000FF000000ull) {  // solid: copied, the whole run of solid pairs at once
                int run = 2;
                for (; x + run + 2 <= span.right; run += 2) {
                    std::memcpy(&pair, s + run * 4, 8);
                    if ((pair & 0xFF000000FF000000ull) != 0xFF000000FF000000ull) break;
                }
                std::memcpy(d, s, static_cast<std::size_t>(run) * 4);
                x += run - 2;
                s += (run - 2) * 4;
                d += (run - 2) * 4;
                continue;
            }
            Bytes sourceBytes, targetBytes;
            std::memcpy(&sourceBytes, s, 8);
            std::memcpy(&targetBytes, d, 8);
            const Lanes src = __builtin_convertvector(sourceBytes, Lanes);
            const Lanes dst = __builtin_convertvector(targetBytes, Lanes);
            const Lanes alpha = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
            const Lanes colour = (src & ~alphaLane) | (full & alphaLane);
            const Lanes blended = ((colour * alpha) >> 8) + ((dst * (full - alpha)) >> 8);
            // Clear pixels keep the target, solid ones take the source as it is.
            const Lanes solid = alpha == full, clear = alpha == zero;
            const Lanes out = (src & solid) | (dst & clear) | (blended & ~(solid | clear));
            const Bytes bytes = __builtin_convertvector(out, Bytes);
            std::memcpy(d, &bytes, 8);
        }
        if (x < span.right) blendPlainPixel(s, d);
    }
}

void copyPixels(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                const SDL_Rect& clip) {
    const Span span = spanOf(source, from, target, to, clip);
    if (span.empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(span.right - span.left) * 4;
    for (int y = span.top; y < span.bottom; ++y)
        std::memcpy(span.targetRow(target, y), span.sourceRow(source, from, to, y), bytes);
}

bool plainBlendMatchesSdl() {
    static const bool matches = [] {
        constexpr int kSide = 64;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* byUs = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        if (!source || !bySdl || !byUs) {
            SDL_FreeSurface(source);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(byUs);
            return false;
        }
        // Every source alpha (clear and solid among them) over varied targets.
        std::uint32_t state = 2463534242u;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<std::uint8_t>(state);
        };
        for (int i = 0; i < kSide * kSide; ++i) {
            auto* s = static_cast<std::uint8_t*>(source->pixels) + i * 4;
            auto* d = static_cast<std::uint8_t*>(bySdl->pixels) + i * 4;
            for (int c = 0; c < 4; ++c) {
                s[c] = next();
                d[c] = next();
            }
            s[3] = static_cast<std::uint8_t>(i % 256);
        }
        std::memcpy(byUs->pixels, bySdl->pixels, static_cast<std::size_t>(bySdl->pitch) * kSide);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(source, nullptr, bySdl, nullptr);
        const SDL_Rect whole{0, 0, kSide, kSide};
        blendPlain(*source, whole, *byUs, whole, whole);
        const bool same = std::memcmp(bySdl->pixels, byUs->pixels, static_cast<std::size_t>(bySdl->pitch) * kSide) == 0;
        SDL_FreeSurface(source);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
        return same;
    }();
    return matches;
}

}  // namespace stage
