#include "app/Layout.h"

#include "app/Game.h"
#include "services/SmartButton.h"
#include "stage/Semantics.h"

namespace layout {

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
