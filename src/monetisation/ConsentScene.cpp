#include "monetisation/ConsentScene.h"

#include <string>

#include "app/Game.h"
#include "monetisation/ConsentManager.h"
#include "services/LocaleManager.h"
#include "stage/Button.h"
#include "stage/Director.h"
#include "stage/Label.h"
#include "stage/Log.h"

namespace {

constexpr float kTitleFontSize = 36.0f;
constexpr float kWhyFontSize = 32.0f;
constexpr float kAskFontSize = 40.0f;
constexpr float kDescFontSize = 28.0f;
constexpr float kButtonFontSize = 36.0f;
constexpr float kTextGap = 20.0f;
constexpr float kButtonGap = 40.0f;

float maxLineWidth() { return Game::SCREEN_SIZE.width * 0.8f; }

// A left-aligned block of text that wraps at the line width and grows downwards.
stage::Label* makeText(const std::string& key, float fontSize, const std::string& font, const char* name) {
    auto* label = stage::make<stage::Label>(localText(key), font, fontSize);
    label->setName(name);
    label->setMaxLineWidth(maxLineWidth());
    label->setOverflow(stage::TextOverflow::ResizeHeight);
    label->setHorizontalAlignment(stage::TextHAlign::Left);
    return label;
}

// A button drawn by its title alone; its size is the title's, so the title is what takes the tap.
stage::Button* makeTextButton(const std::string& key, const std::string& font, const char* name) {
    auto* button = stage::make<stage::Button>();
    button->setName(name);
    button->setTitleFont(font, kButtonFontSize);
    button->titleLabel()->setMaxLineWidth(maxLineWidth());
    button->setTitleText(localText(key));
    button->setContentSize(button->titleLabel()->renderedSize());
    button->setAnchorPoint({0.0f, 1.0f});
    return button;
}

}  // namespace

ConsentScene* ConsentScene::create() {
    auto* scene = new ConsentScene();
    if (!scene->init()) {
        stage::log("ConsentScene: could not be built");
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ConsentScene::init() {
    setName("ConsentScene");
    createConsentForm();
    return true;
}

void ConsentScene::createConsentForm() {
    const std::string font = LocaleManager::getInstance()->getResourceName("FONTS_SMART_TEXT");

    stage::Label* title = makeText("TEXT_APP_NAME", kTitleFontSize, font, kTitleName);
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_TOP - 50.0f);
    addChild(title);

    // The blocks share the explanation's left edge, centred under the title.
    // Each hangs below the one above it by that one's height, so none overlap.
    stage::Label* why = makeText("TEXT_CONSENT_WHY", kWhyFontSize, font, kWhyName);
    why->setAnchorPoint({0.0f, 1.0f});
    why->setPosition(title->position().x - 0.5f * why->renderedSize().width,
                     title->position().y - kTextGap - title->renderedSize().height);
    addChild(why);

    stage::Label* ask = makeText("TEXT_CONSENT_ASK", kAskFontSize, font, kAskName);
    ask->setAnchorPoint({0.0f, 1.0f});
    ask->setPosition(why->position().x, why->position().y - kTextGap - why->renderedSize().height);
    addChild(ask);

    stage::Label* desc = makeText("TEXT_CONSENT_DESC", kDescFontSize, font, kDescName);
    desc->setAnchorPoint({0.0f, 1.0f});
    desc->setPosition(ask->position().x, ask->position().y - kTextGap - ask->renderedSize().height);
    addChild(desc);

    stage::Button* yes = makeTextButton("TEXT_CONSENT_YES", font, kYesButtonName);
    yes->setPosition(desc->position().x, desc->position().y - kButtonGap - desc->renderedSize().height);
    yes->setClickListener([this](stage::Ref* sender) { consentBtnCallback(sender, true); });
    addChild(yes);

    stage::Button* no = makeTextButton("TEXT_CONSENT_NO", font, kNoButtonName);
    no->setPosition(yes->position().x, yes->position().y - kButtonGap - yes->titleLabel()->renderedSize().height);
    no->setClickListener([this](stage::Ref* sender) { consentBtnCallback(sender, false); });
    addChild(no);
}

void ConsentScene::consentBtnCallback(stage::Ref*, bool consent) {
    ConsentManager* consentManager = ConsentManager::getInstance();
    consentManager->setUserConsent(consent);
    consentManager->updateUserConsent();
    stage::Scene* next = next_ ? next_() : nullptr;
    if (next == nullptr) {
        stage::log("ConsentScene: no splash to go back to, staying");
        return;
    }
    // The form was pushed over the first splash; the fresh one replaces both,
    // or the first would stay underneath for the rest of the session.
    stage::Director::instance().replaceAllScenes(next);
}
