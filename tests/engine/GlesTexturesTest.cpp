// What the GPU back end may skip for a part of a picture: blending, only for
// parts whose every pixel is opaque; sampling, only for a plain opaque middle
// holding a third of the part or more. Needs no GL context.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "gles/GlesTextures.h"
#include "stage/Image.h"
#include "stage/Ref.h"

namespace {

void paint(SDL_Surface* surface, SDL_Rect rect, std::uint8_t r, std::uint8_t a) {
    SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, r, 40, 90, a));
}

// 10x10: a clear top-left pixel, a half-transparent bottom row, a grey one-pixel
// frame around a plain 6x6 middle (x, y in 2..7).
stage::RefPtr<stage::Image> framedPicture() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32);
    paint(surface, {0, 0, 10, 10}, 120, 255);
    paint(surface, {2, 2, 6, 6}, 250, 255);
    paint(surface, {0, 0, 1, 1}, 0, 0);
    paint(surface, {0, 9, 10, 1}, 120, 128);
    return stage::RefPtr<stage::Image>(stage::Image::fromSurface(surface, "framed"));
}

TEST(GlesTexturesTest, PartLookSaysWhatDrawingItMaySkip) {
    const stage::RefPtr<stage::Image> image = framedPicture();
    stage::AutoreleasePool::drain();
    ASSERT_TRUE(image);
    stage::GlesTextures textures;
    struct Case {
        int x0, y0, x1, y1;
        bool opaque, plainCore;
        stage::GlesTextures::PartLook::Inset inset;
    };
    // The plain middle needs no opaque frame (a bubble's corners), only an opaque middle.
    for (const Case& c : {Case{0, 0, 10, 10, false, true, {2, 2, 2, 2}}, Case{0, 0, 1, 1, false, false, {}},
                          Case{2, 8, 6, 10, false, false, {}}, Case{1, 1, 9, 9, true, true, {1, 1, 1, 1}},
                          Case{2, 2, 8, 8, true, true, {0, 0, 0, 0}}, Case{0, 1, 10, 9, true, true, {2, 1, 2, 1}},
                          Case{2, 2, 9, 8, true, true, {0, 0, 1, 0}}, Case{0, 0, 10, 4, false, false, {}}})
        for (int pass = 0; pass < 2; ++pass) {  // the second answer comes from memory
            const stage::GlesTextures::PartLook look = textures.lookOf(*image, c.x0, c.y0, c.x1, c.y1);
            const std::string part = std::to_string(c.x0) + "," + std::to_string(c.y0) + " - " +
                                     std::to_string(c.x1) + "," + std::to_string(c.y1);
            EXPECT_EQ(look.opaque, c.opaque) << part;
            EXPECT_EQ(look.plainCore, c.plainCore) << part;
            if (look.plainCore) {
                EXPECT_EQ(look.inset.left, c.inset.left) << part;
                EXPECT_EQ(look.inset.top, c.inset.top) << part;
                EXPECT_EQ(look.inset.right, c.inset.right) << part;
                EXPECT_EQ(look.inset.bottom, c.inset.bottom) << part;
                EXPECT_EQ(look.core.r, 250) << part;
            }
        }
}

}  // namespace
