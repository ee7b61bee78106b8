#include "SoftwareBackend.h"

#include <cmath>

#include "PixelBlend.h"
#include "stage/Image.h"

namespace stage {

void SoftwareBackend::clear(Color color) {
    if (!renderer_) return;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
}

void SoftwareBackend::fill(const PixelRect& target, Color color) {
    if (!renderer_) return;
    SDL_Rect rect{target.x, target.y, target.width, target.height};
    // An opaque fill is a plain copy, much cheaper than blending on the software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &rect);
    ++drawCalls_;
}

// SDL scales a picture cut by the clip rectangle from a cut source rectangle,
// rounded: only a picture the clip leaves whole (or one only the output's
// edge cuts, which SDL itself scales whole first) looks the same from a copy.
bool SoftwareBackend::scaledCopyDrawsTheSame(const SDL_Rect& target) const {
    if (!clip_) return true;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool insideOutput = target.x >= 0 && target.y >= 0 && target.x + target.w <= width && target.y + target.h <= height;
    if (!insideOutput) return true;
    return target.x >= clip_->x && target.y >= clip_->y && target.x + target.w <= clip_->x + clip_->w &&
           target.y + target.h <= clip_->y + clip_->h;
}

void SoftwareBackend::drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                                std::uint8_t opacity) {
    if (!renderer_) return;
    SDL_Rect from{static_cast<int>(source.origin.x), static_cast<int>(source.origin.y),
                  static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
    SDL_Rect to{target.x, target.y, target.width, target.height};
    // Copying an opaque picture is much cheaper than blending it.
    const bool blend = !(image.isOpaque() && opacity == 255);
    const bool scaled = from.w != to.w || from.h != to.h;
    const bool copyAllowed = !scaled || scaledCopyDrawsTheSame(to);
    ++drawCalls_;
    if (output_ && copyAllowed) {
        SDL_Surface* pixels = scaled ? scaled_.pixels(image, from, to.w, to.h) : image.surface();
        if (pixels) {
            drawOnOutput(*pixels, scaled ? SDL_Rect{0, 0, to.w, to.h} : from, to, blend, tint, opacity);
            return;
        }
    }
    SDL_Texture* texture = nullptr;
    if (scaled && copyAllowed && !output_) {
        texture = scaled_.texture(image, from, to.w, to.h);
        if (texture) from = SDL_Rect{0, 0, to.w, to.h};
    }
    if (!texture) texture = image.textureFor(renderer_);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, opacity);
    SDL_RenderCopy(renderer_, texture, &from, &to);
}

// What the software renderer does for a picture drawn at its own size, with
// the same SDL blit, except for blends: a tinted or faded one SDL does through
// its slow general routine, and blendTinted does the same way faster; a plain
// one blendPlain does faster where it computes what SDL's does.
void SoftwareBackend::drawOnOutput(SDL_Surface& pixels, const SDL_Rect& from, const SDL_Rect& to, bool blend,
                                   Color tint, std::uint8_t opacity) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect whole{0, 0, output_->w, output_->h};
    const SDL_Rect clip = clip_ ? *clip_ : whole;
    const bool modulated = !(tint.r == 255 && tint.g == 255 && tint.b == 255 && opacity == 255);
    if (blend && modulated) {
        blendTinted(pixels, from, *output_, to, clip, tint, opacity);
        return;
    }
    if (blend && plainBlendMatchesSdl()) {
        blendPlain(pixels, from, *output_, to, clip);
        return;
    }
    if (!blend && !modulated) {
        copyPixels(pixels, from, *output_, to, clip);
        return;
    }
    SDL_SetSurfaceBlendMode(&pixels, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(&pixels, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(&pixels, opacity);
    SDL_SetClipRect(output_, &clip);
    SDL_Rect source = from, target = to;
    SDL_BlitSurface(&pixels, &source, output_, &target);
    SDL_SetClipRect(output_, nullptr);
}

void SoftwareBackend::setClip(const PixelRect* clip) {
    if (!renderer_) return;
    if (!clip) {
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL treats an empty clip rectangle as "no clip"; a one-pixel clip far off
    // the output hides everything instead.
    SDL_Rect rect = clip->width > 0 && clip->height > 0 ? SDL_Rect{clip->x, clip->y, clip->width, clip->height} : SDL_Rect{-10, -10, 1, 1};
    clip_ = rect;
    SDL_RenderSetClipRect(renderer_, &rect);
}

}  // namespace stage
