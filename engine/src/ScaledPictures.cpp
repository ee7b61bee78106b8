#include "ScaledPictures.h"

#include <functional>

#include "stage/Log.h"

namespace stage {

bool ScaledPictures::Key::operator==(const Key& other) const {
    return image == other.image && x == other.x && y == other.y && w == other.w && h == other.h &&
           width == other.width && height == other.height;
}

std::size_t ScaledPictures::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::uint64_t>()(key.image);
    for (int part : {key.x, key.y, key.w, key.h, key.width, key.height})
        seed ^= std::hash<int>()(part) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

ScaledPictures::ScaledPictures(SDL_Renderer* renderer, std::size_t budget) : budget_(budget) {
    // A GPU renderer filters on its own, and its pixels would change with a CPU stretch.
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) renderer_ = renderer;
    Image::addWatcher(this);
}

ScaledPictures::~ScaledPictures() {
    Image::removeWatcher(this);
    while (!entries_.empty()) drop(entries_.begin());
}

SDL_Surface* ScaledPictures::pixels(const Image& image, const SDL_Rect& source, int width, int height) {
    Entry* entry = find(image, source, width, height);
    return entry ? entry->pixels : nullptr;
}

SDL_Texture* ScaledPictures::texture(const Image& image, const SDL_Rect& source, int width, int height) {
    Entry* entry = find(image, source, width, height);
    if (!entry) return nullptr;
    if (!entry->texture) {
        entry->texture = SDL_CreateTextureFromSurface(renderer_, entry->pixels);
        if (!entry->texture) {
            log("image %s: no texture of its scaled copy (%s)", image.name().c_str(), SDL_GetError());
            return nullptr;
        }
        entry->bytes *= 2;
        bytes_ += entry->bytes / 2;
        keepWithinBudget();
    }
    return entry->texture;
}

ScaledPictures::Entry* ScaledPictures::find(const Image& image, const SDL_Rect& source, int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (bytes > budget_ / 4) return nullptr;
    const Key key{image.serial(), source.x, source.y, source.w, source.h, width, height};
    auto found = byKey_.find(key);
    if (found != byKey_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return &*found->second;
    }
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect from = source;
    // The stretch the software renderer applies to a linearly filtered texture.
    if (!scaled || SDL_SoftStretchLinear(image.surface(), &from, scaled, nullptr) != 0) {
        log("image %s: no scaled copy at %dx%d (%s)", image.name().c_str(), width, height, SDL_GetError());
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    entries_.push_front(Entry{key, scaled, nullptr, bytes});
    byKey_.emplace(key, entries_.begin());
    bytes_ += bytes;
    keepWithinBudget();
    return &entries_.front();
}

// The newest copy stays: it is about to be drawn.
void ScaledPictures::keepWithinBudget() {
    while (bytes_ > budget_ && entries_.size() > 1) drop(std::prev(entries_.end()));
}

void ScaledPictures::drop(std::list<Entry>::iterator entry) {
    if (entry->texture) SDL_DestroyTexture(entry->texture);
    SDL_FreeSurface(entry->pixels);
    bytes_ -= entry->bytes;
    byKey_.erase(entry->key);
    entries_.erase(entry);
}

void ScaledPictures::imageDestroyed(const Image& image) {
    const std::uint64_t serial = image.serial();
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        auto next = std::next(entry);
        if (entry->key.image == serial) drop(entry);
        entry = next;
    }
}

}  // namespace stage
