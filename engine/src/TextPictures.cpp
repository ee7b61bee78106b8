#include "stage/TextPictures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <unordered_map>

#include "stage/Log.h"
#include "stage/TextLayout.h"

namespace stage {
namespace {

struct Entry {
    std::string key;
    RefPtr<Image> picture;
    std::size_t bytes;
};

// Most recently drawn first.
struct Cache {
    std::list<Entry> entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey;
    std::size_t budget = TextPictures::kDefaultBudget;
    std::size_t bytes = 0;
    std::size_t peak = 0;
    bool saidOverBudget = false;
    bool saidTooLarge = false;

    void dropOldest() {
        Entry& oldest = entries.back();
        bytes -= oldest.bytes;
        byKey.erase(oldest.key);
        entries.pop_back();
    }

    // The newest picture stays even alone over the budget: it is being drawn.
    void keepWithinBudget() {
        if (bytes > budget && !saidOverBudget) {
            log("TextPictures: text on screen needs more than the %zu MB of text pictures; the least recently "
                "drawn are dropped and made again",
                budget >> 20);
            saidOverBudget = true;
        }
        while (bytes > budget && entries.size() > 1) dropOldest();
    }
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

RefPtr<Image> TextPictures::get(const std::shared_ptr<Font>& font, const std::string& text) {
    if (text.empty() || !font || !font->isLoaded()) return {};
    Cache& c = cache();
    std::string key = font->file() + '\0' + std::to_string(font->pixelSize()) + '\0' + text;
    auto found = c.byKey.find(key);
    if (found != c.byKey.end()) {
        c.entries.splice(c.entries.begin(), c.entries, found->second);
        return found->second->picture;
    }
    // Measure before rendering: SDL_ttf allocates the whole line at once.
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font->handle(), text.c_str(), &width, &height) != 0) return {};
    if (width > kMaxSide || height > kMaxSide) {
        if (!c.saidTooLarge)
            log("TextPictures: a line of %d x %d pixels is larger than the %d a side a text picture may be; not drawn",
                width, height, kMaxSide);
        c.saidTooLarge = true;
        return {};
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font->handle(), text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    RefPtr<Image> picture(Image::fromSurface(surface, "text"));
    if (!picture) return {};
    const std::size_t bytes = static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()) * 4;
    c.entries.push_front(Entry{key, picture, bytes});
    c.byKey.emplace(std::move(key), c.entries.begin());
    c.bytes += bytes;
    c.peak = std::max(c.peak, c.bytes);
    c.keepWithinBudget();
    return picture;
}

void TextPictures::setBudget(std::size_t bytes) {
    cache().budget = bytes;
    cache().keepWithinBudget();
}

std::size_t TextPictures::budget() { return cache().budget; }
std::size_t TextPictures::bytesHeld() { return cache().bytes; }
std::size_t TextPictures::peakBytesHeld() { return cache().peak; }

void TextPictures::clear() {
    Cache& c = cache();
    c.entries.clear();
    c.byKey.clear();
    c.bytes = 0;
    c.peak = 0;
    c.saidOverBudget = false;
    c.saidTooLarge = false;
}

}  // namespace stage
