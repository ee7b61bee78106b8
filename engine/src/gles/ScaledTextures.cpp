#include "ScaledTextures.h"

#include <SDL.h>

#include "GlesTextures.h"
#include "stage/Log.h"

namespace stage {
namespace {

std::size_t bytesOfCopy(int width, int height) { return static_cast<std::size_t>(width) * height * 4; }

}  // namespace

ScaledTextures::ScaledTextures() { Image::addWatcher(this); }

ScaledTextures::~ScaledTextures() { Image::removeWatcher(this); }

GLuint ScaledTextures::textureFor(const Image& image, int x0, int y0, int x1, int y1, int width, int height) {
    const std::uint64_t serial = image.serial();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->image != serial || it->x0 != x0 || it->y0 != y0 || it->x1 != x1 || it->y1 != y1 ||
            it->width != width || it->height != height)
            continue;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().texture;
    }
    if (width <= 0 || height <= 0 || bytesOfCopy(width, height) > kBudget / 2 || !image.surface()) return 0;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
    // The stretch the software renderer's scaled copies are made with.
    if (!scaled || SDL_SoftStretchLinear(image.surface(), &from, scaled, nullptr) != 0) {
        log("image %s: no scaled texture at %dx%d (%s)", image.name().c_str(), width, height, SDL_GetError());
        SDL_FreeSurface(scaled);
        return 0;
    }
    const std::vector<std::uint8_t> texels = premultipliedTexels(scaled, 0);
    SDL_FreeSurface(scaled);
    const GLuint texture = newTexture(width, height, texels.data(), GL_NEAREST);
    entries_.push_front(Entry{serial, x0, y0, x1, y1, width, height, texture});
    bytes_ += bytesOfCopy(width, height);
    // The newest copy stays: it is about to be drawn.
    while (bytes_ > kBudget && entries_.size() > 1) drop(std::prev(entries_.end()));
    return texture;
}

void ScaledTextures::drop(std::list<Entry>::iterator entry) {
    unused_.push_back(entry->texture);
    bytes_ -= bytesOfCopy(entry->width, entry->height);
    entries_.erase(entry);
}

void ScaledTextures::forgetAll() {
    entries_.clear();
    unused_.clear();
    bytes_ = 0;
}

void ScaledTextures::deleteAll() {
    for (const Entry& entry : entries_) unused_.push_back(entry.texture);
    deleteUnused();
    forgetAll();
}

void ScaledTextures::deleteUnused() {
    if (unused_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(unused_.size()), unused_.data());
    unused_.clear();
}

void ScaledTextures::imageDestroyed(const Image& image) {
    const std::uint64_t serial = image.serial();
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        auto next = std::next(entry);
        if (entry->image == serial) drop(entry);
        entry = next;
    }
}

}  // namespace stage
