/*
 * Sizes a new layer to the Director's visible area; a color layer takes its opacity from the
 * color's alpha.
 */
#include "stage/Layer.h"

#include "stage/Director.h"

namespace stage {

Layer::Layer() { setContentSize(Director::instance().visibleSize()); }

ColorLayer::ColorLayer(Color color) {
    setColor(color);
    setOpacity(color.a);
}

ColorLayer::ColorLayer(Color color, float width, float height) : ColorLayer(color) {
    setContentSize({width, height});
}

}  // namespace stage
