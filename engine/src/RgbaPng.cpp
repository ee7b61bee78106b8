#include "RgbaPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include "stage/Log.h"

namespace stage {

bool writeRgbaPng(const std::vector<std::uint8_t>& rows, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0 || rows.size() < static_cast<std::size_t>(width) * height * 4) {
        log("could not write %s: no %dx%d picture to write", path.c_str(), width, height);
        return false;
    }
    // SDL only reads the pixels it is lent here.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rows.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!picture) {
        log("could not write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(picture, path.c_str()) == 0;
    if (!saved) log("could not write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(picture);
    return saved;
}

}  // namespace stage
