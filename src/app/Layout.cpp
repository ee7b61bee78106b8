#include "app/Layout.h"

#include <algorithm>

#include "app/Game.h"
#include "services/SmartButton.h"
#include "stage/Label.h"
#include "stage/Semantics.h"

namespace layout {

namespace {
// Steps from the largest size down: a tenth of the growth at a time.
constexpr int kTextScaleSteps = 10;
constexpr float kLargestTextScale = 1.3f;
}  // namespace

float textScale() { return std::clamp(stage::Device::fontScale(), 1.0f, kLargestTextScale); }

float largestFittingScale(const std::function<bool(float scale)>& fits) {
    const float most = textScale();
    for (int step = kTextScaleSteps; step > 0 && most > 1.0f; --step) {
        const float scale = 1.0f + (most - 1.0f) * static_cast<float>(step) / kTextScaleSteps;
        if (fits(scale)) return scale;
    }
    fits(1.0f);
    return 1.0f;
}

float growText(stage::Label* label, float baseSize, stage::Size room, int maxLines) {
    if (label == nullptr) return 1.0f;
    return largestFittingScale([&](float scale) {
        label->setFontSize(baseSize * scale);
        // A free label's box is its text's size with the lines' leading, which is what shows.
        const stage::Size rendered = label->renderedSize();
        const stage::Size box = label->dimensions().height > 0.0f ? rendered : label->contentSize();
        return std::max(rendered.width, box.width) <= room.width + 0.5f &&
               (room.height <= 0.0f || std::max(rendered.height, box.height) <= room.height + 0.5f) &&
               (maxLines <= 0 || label->lineCount() <= maxLines);
    });
}

SmartButton* coverButton(const std::string& picture, std::function<void(stage::Ref*)> onClick,
                         const std::string& pressedPicture) {
    SmartButton* cover = SmartButton::create(picture, pressedPicture);
    // The whole screen: scaled to the safe top it left a strip undimmed (and
    // open to taps) under the footer wherever the unsafe bands differ.
    cover->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
    cover->setPosition(Game::SCREEN_CENTER);
    cover->setClickListener(std::move(onClick));
    // What the cover hides is out of a screen reader's reach too.
    cover->semantics().modal = true;
    return cover;
}

}  // namespace layout
