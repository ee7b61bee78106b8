#pragma once
// The contrast check: text must stand out from what is drawn under it by at
// least 4.5 to 1 (WCAG AA for body text), so that low-vision players read it.
#include <vector>

#include "LayoutCheck.h"

namespace stage {
class OffscreenRenderer;
}

namespace gallery {

/// The least contrast a text may have with the pixels under it.
constexpr double kMinimumContrast = 4.5;

/// The WCAG contrast ratio of two colours, 1 to 21 (their alpha ignored).
double contrastRatio(stage::Color a, stage::Color b);

/// Every text of the running scene whose glyphs have less than
/// kMinimumContrast with what lies under them. The scene is drawn by
/// `renderer` (the size of the current view) once as it is and once with its
/// texts hidden; a text's colour, as its opacity blends it, is compared with
/// the second drawing's pixel under each pixel its glyphs changed, and the
/// worst tenth of those decides. Texts drawn before a modal cover (what a
/// dialog dims) are not read then and are left out; texts whose glyphs change
/// no pixel (covered, clipped or off screen) are the layout check's business.
std::vector<Finding> checkContrast(stage::Node* root, stage::OffscreenRenderer& renderer);

}  // namespace gallery
