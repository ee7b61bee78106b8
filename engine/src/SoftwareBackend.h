#pragma once
#include "stage/DrawBackend.h"

struct SDL_Renderer;

namespace stage {

/// Draws with SDL's renderer (the software one off screen, any in a window).
class SoftwareBackend : public DrawBackend {
public:
    /// Draws on `renderer` (not owned; null draws nothing).
    explicit SoftwareBackend(SDL_Renderer* renderer) : renderer_(renderer) {}

    void clear(Color color) override;
    void fill(const PixelRect& target, Color color) override;
    void drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                   std::uint8_t opacity) override;
    void setClip(const PixelRect* clip) override;
    int drawCalls() const override { return drawCalls_; }

private:
    SDL_Renderer* renderer_;
    int drawCalls_ = 0;
};

}  // namespace stage
