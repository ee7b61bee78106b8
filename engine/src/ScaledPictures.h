#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "stage/Image.h"

namespace stage {

/// Copies of pictures already scaled to the size they are drawn at, as
/// textures of one SDL renderer. SDL's software renderer scales with linear
/// filtering on every draw, through temporary surfaces; a screen at a phone's
/// resolution draws nearly every picture scaled. A copy is made once with the
/// same stretch SDL applies, so drawing it unscaled gives the same pixels.
/// Copies are keyed by the image's serial, so a new picture never meets a
/// copy of an old one, and go when their image is destroyed or when the
/// copies together exceed the budget (least recently drawn first).
class ScaledPictures : public ImageWatcher {
public:
    /// Room for the scaled copies of a few screens of pictures.
    static constexpr std::size_t kDefaultBudget = 64u << 20;

    /// Copies for `renderer` (not owned; it must outlive this); none (get
    /// gives null) unless it is SDL's software renderer.
    explicit ScaledPictures(SDL_Renderer* renderer, std::size_t budget = kDefaultBudget);
    ~ScaledPictures();
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;

    /// The part `source` of `image` scaled to `width` x `height` (RGBA32
    /// pixels), made on first use; null when it cannot be made or would take
    /// more than a quarter of the budget (draw the image scaled instead). Valid until
    /// the next call.
    SDL_Surface* pixels(const Image& image, const SDL_Rect& source, int width, int height);
    /// The same as a texture of the renderer, made from those pixels on first use.
    SDL_Texture* texture(const Image& image, const SDL_Rect& source, int width, int height);

    std::size_t count() const { return entries_.size(); }
    std::size_t bytesHeld() const { return bytes_; }

    void imageDestroyed(const Image& image) override;

private:
    struct Key {
        std::uint64_t image;
        int x, y, w, h, width, height;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        SDL_Surface* pixels;
        SDL_Texture* texture;
        std::size_t bytes;
    };

    Entry* find(const Image& image, const SDL_Rect& source, int width, int height);
    void keepWithinBudget();
    void drop(std::list<Entry>::iterator entry);

    SDL_Renderer* renderer_ = nullptr;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // most recently drawn first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> byKey_;
};

}  // namespace stage
