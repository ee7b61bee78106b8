#include "PngWriter.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace gallery {
namespace {

// libpng reports errors by a long jump back here; nothing of this frame is
// changed after setjmp, so nothing is lost by the jump.
bool encode(png_structp png, png_infop info, std::FILE* file, SDL_Surface* surface, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    // Screens are large flat areas: one cheap filter and the fastest
    // compression keep the files small enough at a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w), static_cast<png_uint_32>(surface->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writeFastPng(const std::string& path, SDL_Surface* surface) {
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        std::fprintf(stderr, "%s: not an RGBA picture\n", path.c_str());
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(surface->h));
    auto* pixels = static_cast<png_bytep>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) rows[static_cast<std::size_t>(y)] = pixels + y * surface->pitch;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr && encode(png, info, file, surface, rows.data());
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "%s: the PNG could not be written\n", path.c_str());
    return ok;
}

}  // namespace gallery
