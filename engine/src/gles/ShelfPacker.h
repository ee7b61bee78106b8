#pragma once
#include <optional>
#include <vector>

namespace stage {

/// Places rectangles in a fixed area row by row ("shelves"): each goes on the
/// lowest shelf it fits in, or opens a new shelf below the last. Nothing is
/// freed one by one; the owner resets the whole area when it is full.
class ShelfPacker {
public:
    struct Spot {
        int x, y;
    };
    ShelfPacker(int width, int height) : width_(width), height_(height) {}
    /// The top-left corner for a width x height rectangle; nullopt when it fits nowhere.
    std::optional<Spot> place(int width, int height);
    /// Empties the area.
    void reset();

private:
    struct Shelf {
        int y, height, used;
    };
    int width_;
    int height_;
    int nextY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace stage
