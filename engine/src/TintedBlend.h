#pragma once
#include <SDL.h>

#include <cstdint>

#include "stage/Geometry.h"

namespace stage {

/// Blends `from` of `source` over the same-sized `to` of `target` (both
/// RGBA32), the source's colour multiplied by `tint` and its alpha by
/// `opacity`, inside `clip` (in target pixels). The arithmetic is exactly
/// that of SDL's blit with colour and alpha modulation and blending, which
/// works pixel by pixel through SDL's general routine and is several times
/// slower than this loop, which also skips the clear pixels a line of text is
/// mostly made of.
void blendTinted(const SDL_Surface& source, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                 const SDL_Rect& clip, Color tint, std::uint8_t opacity);

}  // namespace stage
