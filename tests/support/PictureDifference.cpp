#include "PictureDifference.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace support {

double meanPictureDifference(const std::string& a, const std::string& b) {
    SDL_Surface* loadedA = IMG_Load(a.c_str());
    SDL_Surface* loadedB = IMG_Load(b.c_str());
    double result = -1;
    if (loadedA && loadedB && loadedA->w == loadedB->w && loadedA->h == loadedB->h) {
        SDL_Surface* pa = SDL_ConvertSurfaceFormat(loadedA, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* pb = SDL_ConvertSurfaceFormat(loadedB, SDL_PIXELFORMAT_RGBA32, 0);
        if (pa && pb) {
            double total = 0;
            for (int y = 0; y < pa->h; ++y) {
                const auto* ra = static_cast<const Uint8*>(pa->pixels) + y * pa->pitch;
                const auto* rb = static_cast<const Uint8*>(pb->pixels) + y * pb->pitch;
                for (int x = 0; x < pa->w * 4; ++x)
                    if (x % 4 != 3) total += std::abs(ra[x] - rb[x]);
            }
            result = total / (3.0 * pa->w * pa->h);
        }
        SDL_FreeSurface(pa);
        SDL_FreeSurface(pb);
    }
    SDL_FreeSurface(loadedA);
    SDL_FreeSurface(loadedB);
    return result;
}

}  // namespace support
