/*
 * A banner, hidden at first, that refresh shows while SaveWatch reports failing saves and the
 * caller allows it.
 */
#include "screens/SaveFailedNotice.h"

#include "app/Game.h"
#include "services/LocaleManager.h"
#include "services/SaveWatch.h"
#include "stage/Label.h"
#include "stage/Layer.h"

namespace {

constexpr float kSaveNoticeMargin = 16.0f;
constexpr float kSaveNoticeFontSize = 18.0f;

}  // namespace

SaveFailedNotice::SaveFailedNotice(float top) {
    setName(kName);
    setVisible(false);
    const float width = Game::SCREEN_SIZE.width;
    setContentSize(stage::Size(width, kHeight));
    // Anchored at its top edge, so the banner hangs down from the given height by kHeight.
    setAnchorPoint(stage::Vec2(0.5f, 1.0f));
    setPosition(Game::SCREEN_CENTER.x, top);
    addChild(stage::make<stage::ColorLayer>(stage::Color(150, 30, 45, 235), width, kHeight));
    // The words are fetched once, here, so a later language change does not reach an existing
    // banner. On a width of 640 the text gets 640 - 32 = 608.
    auto* text = stage::make<stage::Label>(localText("SAVE_FAILED_MSG"), textFont(), kSaveNoticeFontSize,
                                           stage::Size(width - 2 * kSaveNoticeMargin, kHeight),
                                           stage::TextHAlign::Center, stage::TextVAlign::Center);
    text->setColor(stage::Color(255, 255, 255));
    text->setPosition(width * 0.5f, kHeight * 0.5f);
    addChild(text);
}

void SaveFailedNotice::refresh(bool allowed) { setVisible(allowed && SaveWatch::getInstance()->failing()); }
