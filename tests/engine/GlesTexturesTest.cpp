// Which parts of a picture the GPU back end may draw without blending: only
// parts whose every pixel is opaque. Needs no GL context.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gles/GlesTextures.h"
#include "stage/Image.h"
#include "stage/Ref.h"

namespace {

// 8x8, opaque but for a see-through top-left corner pixel and a half-transparent bottom row.
stage::RefPtr<stage::Image> pictureWithClearCorner() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 90, 255));
    SDL_Rect corner{0, 0, 1, 1}, bottom{0, 7, 8, 1};
    SDL_FillRect(surface, &corner, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    SDL_FillRect(surface, &bottom, SDL_MapRGBA(surface->format, 200, 40, 90, 128));
    return stage::RefPtr<stage::Image>(stage::Image::fromSurface(surface, "clear corner"));
}

TEST(GlesTexturesTest, PartIsOpaqueOnlyWhenEveryPixelInItIs) {
    const stage::RefPtr<stage::Image> image = pictureWithClearCorner();
    stage::AutoreleasePool::drain();
    ASSERT_TRUE(image);
    stage::GlesTextures textures;
    struct Case {
        int x0, y0, x1, y1;
        bool opaque;
    };
    for (const Case& c : {Case{0, 0, 8, 8, false}, Case{1, 0, 8, 7, true}, Case{0, 1, 8, 7, true},
                          Case{0, 0, 1, 1, false}, Case{2, 6, 6, 8, false}, Case{2, 2, 6, 6, true}})
        for (int pass = 0; pass < 2; ++pass)  // the second answer comes from memory
            EXPECT_EQ(textures.isOpaque(*image, c.x0, c.y0, c.x1, c.y1), c.opaque)
                << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
}

}  // namespace
