#include "ShelfPacker.h"

namespace stage {

std::optional<ShelfPacker::Spot> ShelfPacker::place(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
    auto lowestFitting = [&](bool snug) {
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves_) {
            // A much taller shelf would waste its height on a short picture, unless nothing else is left.
            if (shelf.height < height || (snug && shelf.height > height * 2) || width_ - shelf.used < width) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
        return best;
    };
    Shelf* shelf = lowestFitting(true);
    if (!shelf && nextY_ + height <= height_) {
        shelves_.push_back({nextY_, height, 0});
        nextY_ += height;
        shelf = &shelves_.back();
    }
    if (!shelf) shelf = lowestFitting(false);
    if (!shelf) return std::nullopt;
    Spot spot{shelf->used, shelf->y};
    shelf->used += width;
    return spot;
}

void ShelfPacker::reset() {
    shelves_.clear();
    nextY_ = 0;
}

}  // namespace stage
