/*
 * Fills the node's rectangle with a background color, but only once the type is Solid, which
 * setBackgroundColor() selects.
 */
#include "stage/Layout.h"

#include "stage/Canvas.h"

namespace stage {

Layout::Layout() = default;

Layout::Layout(Size size) { setContentSize(size); }

void Layout::setBackgroundColor(Color color) {
    background_ = color;
    type_ = BackgroundType::Solid;
}

void Layout::draw(Canvas& canvas, const DrawState& state) {
    if (type_ != BackgroundType::Solid) return;
    Size size = contentSize();
    // Tints each channel by the node's color: 200 under 128 gives 100. Alpha comes from
    // backgroundOpacity_, not background_.
    Color c(static_cast<unsigned char>(background_.r * state.color.r / 255),
            static_cast<unsigned char>(background_.g * state.color.g / 255),
            static_cast<unsigned char>(background_.b * state.color.b / 255), backgroundOpacity_);
    canvas.fillRect(state.toWorld.apply(Rect(0, 0, size.width, size.height)), c, state.opacity);
}

}  // namespace stage
