#pragma once
// The layout check: walks a shown node tree and reports what a player would
// see as broken on this screen shape.
#include <string>
#include <vector>

#include "stage/Geometry.h"
#include "stage/Node.h"

namespace gallery {

enum class FindingKind {
    TextOverflow,     // laid-out text larger than its box or than the frame it sits on
    OffScreen,        // text or a touchable node crossing the screen edge
    UnsafeBand,       // text or a touchable node in a notch or gesture band
    TouchOverlap,     // two touchable nodes of one layer whose hit areas overlap
    MissingGlyph,     // a character the label's font has no glyph for
    MissingPicture,   // a picture that could not be loaded
    TextOnPicture,    // text touching a picture it does not lie on, or hidden under one drawn over it
    LowContrast,      // text too close in colour to what is drawn under it (ContrastCheck.h)
};

const char* kindName(FindingKind kind);

struct Finding {
    FindingKind kind;
    std::string path;   // the node, e.g. Scene/GameScene/Layer"talkTab"/Button"talkRow0"
    stage::Rect rect;   // the node's box in design units
    stage::Rect other;  // what it crosses: the box, frame, screen, band or other node
    std::string detail; // the other node's path, the character, the picture's name
};

struct Screen {
    stage::Rect visible;  // the whole screen in design units
    stage::Rect safe;     // the part free of bands
};

/// Every finding of the tree under `root`, in drawing order, then the texts
/// on pictures, then the overlaps of touchable nodes. A touchable node that
/// covers the whole screen (or is named a cover) takes the touches of
/// everything drawn under it. A text is compared with the pictures of its own
/// group (everything under the label's parent): it may lie wholly on one
/// drawn before it, but must keep clear of the visible pixels of the others.
std::vector<Finding> checkLayout(stage::Node* root, const Screen& screen);

/// The node's path from the root: Scene/GameScene/Button"talkRow0".
std::string nodePath(const stage::Node* node);

/// One line naming the finding's kind, path and both rectangles.
std::string describe(const Finding& finding);

}  // namespace gallery
