#include "GlesTextures.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "stage/Log.h"

namespace stage {
namespace {

constexpr int kLargestPage = 2048;
constexpr int kMaxPages = 3;

std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(channel) * alpha + 127) / 255);
}

}  // namespace

std::vector<std::uint8_t> premultipliedTexels(const SDL_Surface* surface, int border) {
    const int w = surface->w, h = surface->h;
    const int outW = w + 2 * border, outH = h + 2 * border;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * 4);
    for (int y = 0; y < outH; ++y) {
        const int sy = std::clamp(y - border, 0, h - 1);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + sy * surface->pitch;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * outW * 4;
        for (int x = 0; x < outW; ++x) {
            const std::uint8_t* p = row + std::clamp(x - border, 0, w - 1) * 4;
            dst[x * 4 + 0] = premultiply(p[0], p[3]);
            dst[x * 4 + 1] = premultiply(p[1], p[3]);
            dst[x * 4 + 2] = premultiply(p[2], p[3]);
            dst[x * 4 + 3] = p[3];
        }
    }
    return out;
}

GLuint newTexture(int width, int height, const void* texels, GLint filter, GLenum format) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Clamping is what makes non-power-of-two sizes legal on ES 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, texels);
    return texture;
}

GlesTextures::GlesTextures() { Image::addWatcher(this); }

GlesTextures::~GlesTextures() { Image::removeWatcher(this); }

void GlesTextures::forgetAll() {
    pages_.clear();
    spots_.clear();
    refused_.clear();
    ownTextures_ = 0;
    unused_.clear();
    pageSize_ = 0;
}

void GlesTextures::deleteAll() {
    deleteUnused();
    for (const auto& entry : spots_) {
        const bool inAtlas = std::any_of(pages_.begin(), pages_.end(),
                                         [&](const Page& page) { return page.texture == entry.second.texture; });
        if (!inAtlas) glDeleteTextures(1, &entry.second.texture);
    }
    for (const Page& page : pages_) glDeleteTextures(1, &page.texture);
    forgetAll();
}

void GlesTextures::deleteUnused() {
    if (unused_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(unused_.size()), unused_.data());
    ownTextures_ -= unused_.size();
    unused_.clear();
}

void GlesTextures::imageDestroyed(const Image& image) {
    refused_.erase(&image);
    parts_.erase(&image);
    auto found = spots_.find(&image);
    if (found == spots_.end()) return;
    const GLuint texture = found->second.texture;
    spots_.erase(found);
    // Its atlas area stays taken until the page is recycled; an own texture goes at the next frame.
    const bool inAtlas =
        std::any_of(pages_.begin(), pages_.end(), [&](const Page& page) { return page.texture == texture; });
    if (!inAtlas) unused_.push_back(texture);
}

void GlesTextures::querySizes() {
    if (pageSize_ > 0) return;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    maxTextureSize_ = std::max(64, static_cast<int>(largest));
    pageSize_ = std::min(kLargestPage, maxTextureSize_);
}

bool GlesTextures::addPage() {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    GLuint texture = newTexture(pageSize_, pageSize_, nullptr, GL_LINEAR);
    pages_.push_back({texture, ShelfPacker(pageSize_, pageSize_)});
    return true;
}

// Every page full: start them all again. Images placed before come back on their next draw.
void GlesTextures::recycle(const std::function<void()>& beforeRecycle) {
    if (beforeRecycle) beforeRecycle();
    for (auto it = spots_.begin(); it != spots_.end();) {
        const GLuint texture = it->second.texture;
        const bool inAtlas =
            std::any_of(pages_.begin(), pages_.end(), [&](const Page& page) { return page.texture == texture; });
        it = inAtlas ? spots_.erase(it) : std::next(it);
    }
    for (Page& page : pages_) page.packer.reset();
}

std::optional<TextureSpot> GlesTextures::placeInAtlas(const Image& image,
                                                      const std::function<void()>& beforeRecycle) {
    const int w = image.width() + 2, h = image.height() + 2;
    if (w > pageSize_ / 2 || h > pageSize_ / 2) return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::size_t i = 0;; ++i) {
            if (i == pages_.size() && !addPage()) break;
            std::optional<ShelfPacker::Spot> spot = pages_[i].packer.place(w, h);
            if (!spot) continue;
            const std::vector<std::uint8_t> texels = premultipliedTexels(image.surface(), 1);
            glBindTexture(GL_TEXTURE_2D, pages_[i].texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            return TextureSpot{pages_[i].texture, spot->x + 1, spot->y + 1, pageSize_, pageSize_};
        }
        recycle(beforeRecycle);
    }
    return std::nullopt;
}

TextureSpot GlesTextures::uploadOwn(const Image& image) {
    const std::vector<std::uint8_t> texels = premultipliedTexels(image.surface(), 0);
    ++ownTextures_;
    return TextureSpot{newTexture(image.width(), image.height(), texels.data(), GL_LINEAR), 0, 0, image.width(), image.height()};
}

const TextureSpot* GlesTextures::spotFor(const Image& image, const std::function<void()>& beforeRecycle) {
    auto found = spots_.find(&image);
    if (found != spots_.end()) return &found->second;
    if (refused_.count(&image)) return nullptr;
    querySizes();
    if (image.width() > maxTextureSize_ || image.height() > maxTextureSize_) {
        log("image %s: %dx%d is larger than this GPU's textures (%d)", image.name().c_str(), image.width(),
            image.height(), maxTextureSize_);
        refused_[&image] = true;
        return nullptr;
    }
    std::optional<TextureSpot> spot = placeInAtlas(image, beforeRecycle);
    if (!spot) spot = uploadOwn(image);
    return &(spots_[&image] = *spot);
}

namespace {

// True when every pixel of the surface inside [x0, x1) x [y0, y1) satisfies `test`.
template <typename Test>
bool everyPixel(const SDL_Surface* surface, int x0, int y0, int x1, int y1, Test test) {
    for (int y = y0; y < y1; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = x0; x < x1; ++x)
            if (!test(row + x * 4)) return false;
    }
    return true;
}

// The middle of [x0, x1) x [y0, y1) that is its centre's opaque colour: the
// smallest even inset that holds only that colour, then each side pushed out
// while the next line still does.
void findPlainCore(const SDL_Surface* surface, int x0, int y0, int x1, int y1, GlesTextures::PartLook& look) {
    const int w = x1 - x0, h = y1 - y0;
    if (w < 1 || h < 1) return;
    const auto* centre = static_cast<const std::uint8_t*>(surface->pixels) + (y0 + h / 2) * surface->pitch +
                         (x0 + w / 2) * 4;
    if (centre[3] != 255) return;
    const std::uint8_t colour[4] = {centre[0], centre[1], centre[2], centre[3]};
    auto plain = [&](int left, int top, int right, int bottom) {
        return left < right && top < bottom &&
               everyPixel(surface, left, top, right, bottom,
                          [&](const std::uint8_t* p) { return std::equal(p, p + 4, colour); });
    };
    int left = -1, top = 0, right = 0, bottom = 0;
    for (int inset = 0; 2 * inset < std::min(w, h); inset = inset < 2 ? inset + 1 : inset * 2) {
        if (!plain(x0 + inset, y0 + inset, x1 - inset, y1 - inset)) continue;
        left = x0 + inset, top = y0 + inset, right = x1 - inset, bottom = y1 - inset;
        break;
    }
    if (left < 0) return;
    while (left > x0 && plain(left - 1, top, left, bottom)) --left;
    while (right < x1 && plain(right, top, right + 1, bottom)) ++right;
    while (top > y0 && plain(left, top - 1, right, top)) --top;
    while (bottom < y1 && plain(left, bottom, right, bottom + 1)) ++bottom;
    if (3 * (right - left) * (bottom - top) < w * h) return;
    look.plainCore = true;
    look.inset = {left - x0, top - y0, x1 - right, y1 - bottom};
    look.core = Color(colour[0], colour[1], colour[2], colour[3]);
}

}  // namespace

GlesTextures::PartLook GlesTextures::lookOf(const Image& image, int x0, int y0, int x1, int y1) {
    std::vector<Part>& parts = parts_[&image];
    for (const Part& part : parts)
        if (part.x0 == x0 && part.y0 == y0 && part.x1 == x1 && part.y1 == y1) return part.look;
    PartLook look;
    const SDL_Surface* surface = image.surface();
    look.opaque = surface && (image.isOpaque() || everyPixel(surface, x0, y0, x1, y1,
                                                             [](const std::uint8_t* p) { return p[3] == 255; }));
    if (surface) findPlainCore(surface, x0, y0, x1, y1, look);
    parts.push_back({x0, y0, x1, y1, look});
    return parts.back().look;
}

}  // namespace stage
