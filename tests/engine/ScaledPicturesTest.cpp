// Pictures drawn scaled by the software back end come from copies scaled
// once: they must give exactly the pixels SDL's own scaling gives, and a
// changed picture must never be drawn from the copy of the old one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "EngineState.h"
#include "SystemFonts.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"
#include "stage/Sprite.h"

namespace {

constexpr int kOutWidth = 200, kOutHeight = 150;

struct Draw {
    const char* what;
    const char* file;
    SDL_Rect source;
    SDL_Rect target;
    stage::Color tint;
    std::uint8_t opacity;
    std::optional<SDL_Rect> clip;
    bool copied;  // whether a scaled copy can stand in for SDL's scaling
};

// Random pixels of every alpha, so the blending arithmetic meets every case.
stage::Image* noise() {
    static stage::RefPtr<stage::Image> made = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 80, 32, SDL_PIXELFORMAT_RGBA32);
        std::uint32_t state = 12345;
        auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
        for (int i = 0; i < surface->pitch * surface->h; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = static_cast<std::uint8_t>(state >> 24);
        }
        return stage::RefPtr<stage::Image>(stage::Image::fromSurface(surface, "noise"));
    }();
    return made.get();
}

stage::Image* picture(const char* name) {
    return std::string(name) == "noise" ? noise() : stage::ImageCache::get(name);
}

// What SDL's software renderer draws for the same picture with no copy: the
// reference every scaled copy has to match.
SDL_Surface* drawnBySdl(const Draw& d, stage::Image& backdrop) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kOutWidth, kOutHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(out);
    SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* under = SDL_CreateTextureFromSurface(renderer, backdrop.surface());
    SDL_SetTextureScaleMode(under, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(under, SDL_BLENDMODE_NONE);
    SDL_Rect whole{0, 0, kOutWidth, kOutHeight};
    SDL_RenderCopy(renderer, under, nullptr, &whole);
    stage::Image* image = picture(d.file);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image->surface());
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, image->isOpaque() && d.opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, d.tint.r, d.tint.g, d.tint.b);
    SDL_SetTextureAlphaMod(texture, d.opacity);
    if (d.clip) SDL_RenderSetClipRect(renderer, &*d.clip);
    SDL_RenderCopy(renderer, texture, &d.source, &d.target);
    SDL_DestroyTexture(texture);
    SDL_DestroyTexture(under);
    SDL_DestroyRenderer(renderer);
    return out;
}

// The first pixel where two outputs differ, or an empty text.
std::string firstDifference(SDL_Surface* expected, SDL_Surface* actual) {
    for (int y = 0; y < kOutHeight; ++y)
        for (int x = 0; x < kOutWidth; ++x) {
            const auto* e = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch + x * 4;
            const auto* a = static_cast<const std::uint8_t*>(actual->pixels) + y * actual->pitch + x * 4;
            for (int c = 0; c < 4; ++c)
                if (e[c] != a[c])
                    return "at (" + std::to_string(x) + "," + std::to_string(y) + ") channel " + std::to_string(c) +
                           ": SDL " + std::to_string(e[c]) + ", copy " + std::to_string(a[c]);
        }
    return {};
}

class ScaledPicturesTest : public support::EngineTest {
protected:
    void SetUp() override { stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine"); }
};

TEST_F(ScaledPicturesTest, ScaledDrawsMatchSdlScalingPixelForPixel) {
    const stage::Color white;
    const Draw draws[] = {
        {"opaque, enlarged", "quadrants_24x16.png", {0, 0, 24, 16}, {10, 10, 77, 43}, white, 255, {}, true},
        {"opaque, shrunk", "quadrants_24x16.png", {0, 0, 24, 16}, {3, 5, 17, 11}, white, 255, {}, true},
        {"opaque part, faded", "quadrants_24x16.png", {6, 4, 12, 8}, {20, 30, 50, 45}, white, 128, {}, true},
        {"alpha, enlarged", "icon_64.png", {0, 0, 64, 64}, {5, 5, 108, 108}, white, 255, {}, true},
        {"alpha, tinted and faded", "icon_64.png", {0, 0, 64, 64}, {40, 20, 101, 97}, stage::Color(128, 200, 40), 170, {}, true},
        {"nine-slice middle", "bubble_60x60.png", {20, 20, 20, 20}, {30, 30, 131, 57}, white, 255, {}, true},
        {"nine-slice corner", "bubble_60x60.png", {40, 0, 20, 20}, {150, 2, 34, 34}, stage::Color(255, 214, 226), 255, {}, true},
        {"past the output's edge", "icon_64.png", {0, 0, 64, 64}, {150, 110, 108, 108}, white, 255, {}, true},
        {"inside the clip", "icon_64.png", {0, 0, 64, 64}, {20, 20, 60, 60}, white, 255, SDL_Rect{10, 10, 100, 100}, true},
        {"cut by the clip", "icon_64.png", {0, 0, 64, 64}, {20, 20, 108, 108}, white, 255, SDL_Rect{0, 0, 90, 70}, false},
        {"opaque cut by the clip", "quadrants_24x16.png", {0, 0, 24, 16}, {0, 0, 150, 100}, white, 255, SDL_Rect{13, 17, 60, 50}, false},
        {"past the edge and clipped", "icon_64.png", {0, 0, 64, 64}, {-30, 90, 108, 108}, white, 255, SDL_Rect{0, 80, 200, 70}, true},
        {"not scaled", "icon_64.png", {0, 0, 64, 64}, {5, 5, 64, 64}, white, 255, {}, false},
        {"not scaled, tinted", "icon_64.png", {0, 0, 64, 64}, {5, 5, 64, 64}, stage::Color(51, 51, 51), 255, {}, false},
        {"not scaled, faded, cut by the clip", "icon_64.png", {0, 0, 64, 64}, {-20, 100, 64, 64}, white, 90, SDL_Rect{0, 0, 200, 130}, false},
        {"opaque, not scaled, tinted", "quadrants_24x16.png", {0, 0, 24, 16}, {5, 5, 24, 16}, stage::Color(200, 100, 0), 255, {}, false},
        {"every alpha, tinted and faded", "noise", {0, 0, 96, 80}, {50, 30, 96, 80}, stage::Color(10, 250, 128), 200, {}, false},
        {"every alpha, scaled and tinted", "noise", {3, 2, 90, 70}, {0, 0, 200, 150}, stage::Color(77, 0, 255), 255, {}, true},
    };
    stage::RefPtr<stage::Image> backdrop = stage::ImageCache::get("shaped_100x50.png");
    ASSERT_TRUE(backdrop);
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(picture(d.file));
        stage::OffscreenRenderer out(kOutWidth, kOutHeight, 1.0f, stage::RendererKind::Software);
        stage::DrawBackend& backend = *out.canvas().backend();
        backend.clear(stage::Color(20, 40, 60));
        backend.drawImage(*backdrop, stage::Rect(0, 0, 100, 50), stage::PixelRect{0, 0, kOutWidth, kOutHeight}, white, 255);
        const std::size_t before = out.scaledPictureCount();
        if (d.clip) {
            const stage::PixelRect clip{d.clip->x, d.clip->y, d.clip->w, d.clip->h};
            backend.setClip(&clip);
        }
        backend.drawImage(*picture(d.file),
                          stage::Rect(static_cast<float>(d.source.x), static_cast<float>(d.source.y),
                                      static_cast<float>(d.source.w), static_cast<float>(d.source.h)),
                          stage::PixelRect{d.target.x, d.target.y, d.target.w, d.target.h}, d.tint, d.opacity);
        EXPECT_EQ(out.scaledPictureCount() > before, d.copied);
        SDL_Surface* expected = drawnBySdl(d, *backdrop);
        EXPECT_EQ(firstDifference(expected, out.surface()), "");
        SDL_FreeSurface(expected);
    }
}

// A picture of one colour, as a new image each time.
stage::RefPtr<stage::Image> plain(stage::Color color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return stage::RefPtr<stage::Image>(stage::Image::fromSurface(surface, "plain"));
}

TEST_F(ScaledPicturesTest, AChangedPictureIsNeverDrawnFromTheOldCopy) {
    stage::OffscreenRenderer out(kOutWidth, kOutHeight, 2.5f, stage::RendererKind::Software);
    auto* sprite = stage::make<stage::Sprite>();
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(4, 4);
    stage::RefPtr<stage::Node> root(stage::make<stage::Node>());
    root->addChild(sprite);
    auto centre = [&] { return out.pixel(20, kOutHeight - 20); };  // the sprite's middle, (8, 8) in design units

    {
        stage::RefPtr<stage::Image> red = plain(stage::Color(220, 0, 0));
        sprite->setImage(red.get());
        out.renderTree(*root);
        EXPECT_EQ(centre(), stage::Color(220, 0, 0));
        EXPECT_EQ(out.scaledPictureCount(), 1u);
        sprite->setImage(static_cast<stage::Image*>(nullptr));
    }
    stage::AutoreleasePool::drain();
    // The red image is gone and its copy with it; a new one of the same size
    // (often at the same address) is drawn from its own pixels.
    EXPECT_EQ(out.scaledPictureCount(), 0u);
    stage::RefPtr<stage::Image> blue = plain(stage::Color(0, 0, 230));
    sprite->setImage(blue.get());
    out.renderTree(*root);
    EXPECT_EQ(centre(), stage::Color(0, 0, 230));

    // A label's new text is drawn, not its old text's picture.
    root->removeAllChildren();
    auto* label = stage::make<stage::Label>("Before", support::kLatin, 20);
    label->setAnchorPoint({0, 0});
    label->setPosition(2, 2);
    root->addChild(label);
    out.renderTree(*root);
    label->setString("Later!");
    out.renderTree(*root);
    stage::OffscreenRenderer fresh(kOutWidth, kOutHeight, 2.5f, stage::RendererKind::Software);
    auto* only = stage::make<stage::Label>("Later!", support::kLatin, 20);
    only->setAnchorPoint({0, 0});
    only->setPosition(2, 2);
    stage::RefPtr<stage::Node> freshRoot(stage::make<stage::Node>());
    freshRoot->addChild(only);
    fresh.renderTree(*freshRoot);
    EXPECT_EQ(firstDifference(fresh.surface(), out.surface()), "");
}

}  // namespace
