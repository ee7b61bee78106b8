#include "TintedBlend.h"

#include <algorithm>
#include <cstring>

namespace stage {
namespace {

// Two RGBA pixels, a channel a lane, wide enough for a product of two channels.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

// x * y / 255 rounded down, as SDL's blitters compute it; exact for any two
// channel values (the product fits the lane), without a division.
inline unsigned times(unsigned x, unsigned y) {
    const unsigned v = x * y;
    return (v + 1u + (v >> 8)) >> 8;
}

inline Lanes times(Lanes x, Lanes y) {
    const Lanes v = x * y;
    return (v + 1 + (v >> 8)) >> 8;
}

// One pixel: the tinted, faded source colour over the target, as SDL blends
// (its "premultiply when alpha is below 255" is the same as always, since
// multiplying by 255 changes nothing).
inline void blendPixel(const std::uint8_t* s, std::uint8_t* d, const unsigned tint[3], unsigned fade) {
    const unsigned a = times(s[3], fade);
    if (a == 0) return;
    const unsigned rest = 255u - a;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(times(times(s[c], tint[c]), a) + times(rest, d[c]));
    d[3] = static_cast<std::uint8_t>(a + times(rest, d[3]));
}

}  // namespace

void blendTinted(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                 const SDL_Rect& clip, Color tint, std::uint8_t opacity) {
    // Target pixels that are inside the clip, the output and the source part.
    const int left = std::max({to.x, clip.x, 0, to.x - from.x});
    const int top = std::max({to.y, clip.y, 0, to.y - from.y});
    const int right = std::min({to.x + to.w, clip.x + clip.w, target.w, to.x - from.x + source.w});
    const int bottom = std::min({to.y + to.h, clip.y + clip.h, target.h, to.y - from.y + source.h});
    if (left >= right || top >= bottom) return;
    const unsigned tints[3] = {tint.r, tint.g, tint.b};
    const unsigned fade = opacity;
    // The alpha lanes are multiplied by 255 where the colour lanes take the tint.
    const Lanes tintLanes = {tint.r, tint.g, tint.b, 255, tint.r, tint.g, tint.b, 255};
    const Lanes fadeLanes = {static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade),
                             static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade),
                             static_cast<std::uint16_t>(fade), static_cast<std::uint16_t>(fade)};
    const Lanes full = {255, 255, 255, 255, 255, 255, 255, 255};
    const Lanes alphaLane = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    for (int y = top; y < bottom; ++y) {
        const auto* s = static_cast<const std::uint8_t*>(source.pixels) + (from.y + y - to.y) * source.pitch +
                        (from.x + left - to.x) * 4;
        auto* d = static_cast<std::uint8_t*>(target.pixels) + y * target.pitch + left * 4;
        int x = left;
        for (; x + 2 <= right; x += 2, s += 8, d += 8) {
            std::uint64_t pair;
            std::memcpy(&pair, s, 8);
            if ((pair & 0xFF000000FF000000ull) == 0) continue;  // both clear: the target stays
            Bytes sourceBytes, targetBytes;
            std::memcpy(&sourceBytes, s, 8);
            std::memcpy(&targetBytes, d, 8);
            const Lanes src = __builtin_convertvector(sourceBytes, Lanes);
            const Lanes dst = __builtin_convertvector(targetBytes, Lanes);
            const Lanes alpha = times(__builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7), fadeLanes);
            const Lanes rest = full - alpha;
            // Colour lanes: tinted colour times alpha; alpha lanes: alpha itself.
            const Lanes colour = times(times(src, tintLanes), alpha);
            const Lanes over = (colour & ~alphaLane) | (alpha & alphaLane);
            const Bytes out = __builtin_convertvector(over + times(rest, dst), Bytes);
            std::memcpy(d, &out, 8);
        }
        if (x < right) blendPixel(s, d, tints, fade);
    }
}

}  // namespace stage
