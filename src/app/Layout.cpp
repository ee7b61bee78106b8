#include "app/Layout.h"

#include "app/Game.h"
#include "services/SmartButton.h"

namespace layout {

SmartButton* coverButton(const std::string& picture, std::function<void(stage::Ref*)> onClick,
                         const std::string& pressedPicture) {
    SmartButton* cover = SmartButton::create(picture, pressedPicture);
    cover->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SAFE_TOP);
    cover->setPosition(Game::SCREEN_CENTER);
    cover->setClickListener(std::move(onClick));
    return cover;
}

}  // namespace layout
