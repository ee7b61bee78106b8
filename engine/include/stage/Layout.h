#pragma once
#include <cstdint>

#include "stage/Node.h"

namespace stage {

/// How a Layout paints its background.
enum class BackgroundType { None, Solid };

/// A plain rectangular container, optionally painted with one colour.
/// Anchor (0, 0).
class Layout : public Node {
public:
    Layout();
    explicit Layout(Size size);
    const char* className() const override { return "Layout"; }

    void setBackgroundType(BackgroundType type) { type_ = type; }
    BackgroundType backgroundType() const { return type_; }
    /// Sets the colour and switches the background to Solid.
    void setBackgroundColor(Color color);
    Color backgroundColor() const { return background_; }
    /// The background's own opacity (the node's opacity applies on top).
    void setBackgroundOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
    std::uint8_t backgroundOpacity() const { return backgroundOpacity_; }

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    BackgroundType type_ = BackgroundType::None;
    Color background_;
    std::uint8_t backgroundOpacity_ = 255;
};

}  // namespace stage
