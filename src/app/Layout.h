#pragma once
#include <functional>
#include <string>

#include "monetisation/CommonFunction.h"
#include "services/LanguageIndex.h"
#include "stage/Device.h"
#include "stage/Geometry.h"

class SmartButton;
namespace stage {
class Label;
class Ref;
}

// What the layouts of several screens and dialogs share.
namespace layout {

// A tablet by the host's word, or by the engine's flag where there is no host
// (the desktop build and tests).
inline bool deviceIsTablet() { return CommonFunction::getInstance()->isTablet() || stage::Device::isTablet(); }

// The folder of a language's own pictures by language index: none for
// Japanese (0), "SH/", "ZH/" and "EN/" for 1 to 3.
inline std::string languageFolder(int language) {
    switch (language) {
        case languages::kChineseSH: return "SH/";
        case languages::kChineseZH: return "ZH/";
        case languages::kEnglish: return "EN/";
        default: return "";
    }
}

// The player's text size (the host's font scale) as far as the game follows
// it: from 1 up to 1.3 times the designed sizes.
float textScale();

// Sets `label` to the largest size from baseSize x textScale() down to
// baseSize at which its text still fits `room`: no wider than room.width
// (a label with a box wraps at its own width) and, when room.height is above
// 0, no taller than it, with at most `maxLines` lines when that is above 0.
// Texts grow only where the layout has room. Returns the scale kept.
float growText(stage::Label* label, float baseSize, stage::Size room, int maxLines = 0);

// The largest scale from textScale() down to 1, in tenths of the growth, for
// which `fits` holds; 1 when none does. `fits` lays its texts out at the
// scale (and is called once more at 1 when nothing larger fits), so a group
// of texts that share their room grows together.
float largestFittingScale(const std::function<bool(float scale)>& fits);

// A cover of the whole screen, centred, that takes every touch under a
// dialog; the caller names, dims and adds it. Autoreleased.
SmartButton* coverButton(const std::string& picture, std::function<void(stage::Ref*)> onClick,
                         const std::string& pressedPicture = "");

}  // namespace layout
