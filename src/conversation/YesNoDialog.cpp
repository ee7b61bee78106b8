#include "conversation/YesNoDialog.h"

#include <algorithm>

#include "app/Game.h"
#include "services/LocaleManager.h"
#include "services/SmartButton.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Semantics.h"
#include "stage/Sprite.h"

namespace conversation {
namespace {

constexpr const char* kDialogImage = "other/ynDialog.png";
constexpr const char* kButtonImage = "other/ynDialogbtn.png";
constexpr const char* kCoverImage = "profile/bg_blackout.png";
constexpr float kFontSize = 25.0f;
constexpr int kDialogZ = 3010;
constexpr int kDialogCoverZ = 3007;

SmartButton* makeButton(const std::string& image) { return SmartButton::create(image, image); }

stage::Label* makeText(const std::string& text, stage::Color color) {
    auto* label = stage::make<stage::Label>(text, LocaleManager::getInstance()->getResourceName("TEXT_FILE"), kFontSize,
                                            stage::Size(), stage::TextHAlign::Center, stage::TextVAlign::Center);
    label->setColor(color);
    return label;
}

// A button of the dialog with its text centred on it; the text is a child so
// it follows the button's press zoom.
SmartButton* makeDialogButton(stage::Node* root, int tag, const std::string& text, stage::Vec2 position, float scale,
                              const YesNoHandler& onButton) {
    SmartButton* button = makeButton(kButtonImage);
    button->setName(tag == kYesTag ? kYesButtonName : kNoButtonName);
    button->setTag(tag);
    button->setScale(scale);
    button->setPosition(position);
    button->setClickListener([onButton, tag](stage::Ref* sender) {
        if (onButton) onButton(sender, tag);
    });
    stage::Label* label = makeText(text, stage::Color(0, 0, 0));
    const stage::Size size = button->contentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(label);
    root->addChild(button, kDialogZ);
    return button;
}

}  // namespace

stage::Node* buildYesNoDialog(const YesNoDialogTexts& texts, YesNoHandler onButton) {
    auto* root = stage::make<stage::Node>();
    root->setName(kDialogName);

    const stage::Vec2 center = Game::SCREEN_CENTER;
    auto* dialog = stage::make<stage::Sprite>(kDialogImage);
    const stage::Size dialogSize = dialog->contentSize();
    float k = 1.0f;
    if (dialogSize.width > 0.0f) {
        k = Game::SCREEN_SIZE.width / dialogSize.width;
    } else {
        stage::log("yes/no dialog: %s is missing, the dialog keeps scale 1", kDialogImage);
    }
    dialog->setScale(k);
    dialog->setPosition(center);
    root->addChild(dialog, kDialogZ);

    // Button size in picture units; a missing picture gives 0 and the texts still show.
    const stage::Size buttonSize = makeButton(kButtonImage)->contentSize();
    const float inset = dialogSize.width * 0.5f - 10.0f - buttonSize.width * 0.5f;
    const float rowOffset = k * (dialogSize.height * 0.5f - 20.0f - buttonSize.height * 0.5f);
    const float buttonY = center.y - rowOffset;

    float noX = center.x;
    if (!texts.yes.empty()) {
        makeDialogButton(root, kYesTag, texts.yes, {center.x - k * inset, buttonY}, k, onButton);
        noX = center.x + k * inset;
    }
    makeDialogButton(root, kNoTag, texts.no, {noX, buttonY}, k, onButton);

    // Takes the touches that miss the dialog; pressing it does nothing.
    SmartButton* cover = makeButton(kCoverImage);
    cover->setName(kCoverName);
    // The whole screen: scaled to the safe top and centred, a notched screen
    // kept strips undimmed above and below.
    cover->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
    cover->setPosition(center);
    cover->semantics().modal = true;
    root->addChild(cover, kDialogCoverZ);

    stage::Label* message = makeText(texts.message, stage::Color(255, 255, 255));
    message->setName(kMessageName);
    // Wrapped inside the picture: a long message must not run off the dialog.
    message->setMaxLineWidth(std::max(0.0f, k * (dialogSize.width - 40.0f)));
    message->setPosition(center);
    root->addChild(message, kDialogZ);

    stage::Label* title = makeText(texts.title, stage::Color(255, 255, 255));
    title->setName(kTitleName);
    title->setPosition(center.x, center.y + rowOffset);
    root->addChild(title, kDialogZ);
    stage::describe(root, stage::SemanticRole::Dialog, texts.title.empty() ? texts.message : texts.title);
    return root;
}

}  // namespace conversation
