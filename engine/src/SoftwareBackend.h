#pragma once
#include <SDL.h>

#include <optional>

#include "ScaledPictures.h"
#include "stage/DrawBackend.h"

namespace stage {

/// Draws with SDL's renderer (the software one off screen, any in a window).
class SoftwareBackend : public DrawBackend {
public:
    /// Draws on `renderer` (not owned; null draws nothing; it must outlive
    /// this). Keep one back end per renderer: it holds the renderer's scaled
    /// copies of pictures from frame to frame. With `output`, the RGBA32
    /// surface a software renderer draws on, pictures are put on it directly,
    /// from the images' own pixels, with no texture copies.
    explicit SoftwareBackend(SDL_Renderer* renderer, SDL_Surface* output = nullptr)
        : renderer_(renderer), output_(renderer ? output : nullptr), scaled_(renderer) {}

    void clear(Color color) override;
    void fill(const PixelRect& target, Color color) override;
    void drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                   std::uint8_t opacity) override;
    void setClip(const PixelRect* clip) override;
    int drawCalls() const override { return drawCalls_; }
    const ScaledPictures& scaledPictures() const { return scaled_; }

private:
    bool scaledCopyDrawsTheSame(const SDL_Rect& target) const;
    void drawOnOutput(SDL_Surface& pixels, const SDL_Rect& from, const SDL_Rect& to, bool blend, Color tint,
                      std::uint8_t opacity);

    SDL_Renderer* renderer_;
    SDL_Surface* output_;
    ScaledPictures scaled_;
    std::optional<SDL_Rect> clip_;
    int drawCalls_ = 0;
};

}  // namespace stage
