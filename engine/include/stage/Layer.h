#pragma once
#include "stage/Node.h"

namespace stage {

/// A full-screen grouping node: content size is the view's visible size (the
/// design resolution when no view is installed), anchor (0, 0).
class Layer : public Node {
public:
    /// An empty layer the size of the visible area.
    Layer();
    const char* className() const override { return "Layer"; }
};

/// A layer filled with one colour. The colour's alpha becomes the opacity.
/// The renderer draws it (its draw override lives with the renderer): the
/// rectangle (0, 0, content width, content height) in node space, mapped by
/// DrawState::toWorld, filled with DrawState::color at DrawState::opacity.
class ColorLayer : public Layer {
public:
    /// Full-screen, like Layer.
    explicit ColorLayer(Color color);
    /// A coloured rectangle of the given size.
    ColorLayer(Color color, float width, float height);
    const char* className() const override { return "ColorLayer"; }
    /// Fills the content rectangle (defined with the canvas).
    void draw(Canvas& canvas, const DrawState& state) override;
};

}  // namespace stage
