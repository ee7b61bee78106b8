#pragma once
#include <SDL.h>

#include <cstdint>

#include "stage/Geometry.h"

namespace stage {

/// Drawing pictures the way SDL's software renderer does, pixel for pixel, faster.

/// Blends `from` of `source` over the same-sized `to` of `target` (both
/// RGBA32), the source's colour multiplied by `tint` and its alpha by
/// `opacity`, inside `clip` (in target pixels). The arithmetic is exactly
/// that of SDL's blit with colour and alpha modulation and blending, which
/// works pixel by pixel through SDL's general routine and is several times
/// slower than this loop, which also skips the clear pixels a line of text is
/// mostly made of.
void blendTinted(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                 const SDL_Rect& clip, Color tint, std::uint8_t opacity);

/// The same with no tint and full opacity, in the arithmetic of SDL's plain
/// blend of one RGBA32 surface over another as it is on x86 processors.
/// SDL picks that routine by processor, so use this only where
/// plainBlendMatchesSdl().
void blendPlain(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                const SDL_Rect& clip);
/// Copies `from` of `source` over the same-sized `to` of `target` (both
/// RGBA32) inside `clip`, alpha and all: SDL's unblended copy, row by row with
/// the C library's copy, which is faster than SDL's own loop.
void copyPixels(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                const SDL_Rect& clip);
/// True when blendPlain gives SDL's own pixels on this processor (SDL's blend
/// and blendPlain are compared once, on pixels of every alpha).
bool plainBlendMatchesSdl();

}  // namespace stage
