#include "screens/OpeningScene.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <functional>

#include "app/Game.h"
#include "conversation/ConversationKeys.h"
#include "conversation/NoticeText.h"
#include "conversation/ScriptKeys.h"
#include "conversation/ScriptTables.h"
#include "monetisation/AdsManager.h"
#include "screens/GameScene.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "services/SmartButton.h"
#include "stage/Button.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/NodeTree.h"
#include "stage/Semantics.h"
#include "stage/Sprite.h"
#include "stage/Transition.h"

namespace {

constexpr int kZBase = 3000;
constexpr int kZWidget = 3001;
constexpr int kZIcon = 3002;
constexpr int kZMessage = 3006;
constexpr float kLabelFontSize = 20.0f;
constexpr float kNameFontSize = 25.0f;
constexpr float kNameBoxWidth = 456.0f;
constexpr float kNameBoxHeight = 65.0f;
constexpr int kLanguageCount = 4;

constexpr const char* kIconFOff = "opening/start_icon_F_off.png";
constexpr const char* kIconFOn = "opening/start_icon_F_on.png";
constexpr const char* kIconMOff = "opening/start_icon_M_off.png";
constexpr const char* kIconMOn = "opening/start_icon_M_on.png";

LocaleManager& texts() { return *LocaleManager::getInstance(); }

// The screens' push button: normal and selected images, no disabled one.
stage::Button* makeButton(const std::string& normal, const std::string& selected,
                          std::function<void(stage::Ref*)> onClick) {
    stage::Button* button = SmartButton::create(normal, selected);
    // Only an allocation failure gets here; the engine's button then does the same job.
    if (button == nullptr) button = stage::make<stage::Button>(normal, selected);
    button->setClickListener(std::move(onClick));
    return button;
}

stage::Label* makeLabel(const std::string& content, stage::Size box = stage::Size()) {
    return stage::make<stage::Label>(content, textFont(), kLabelFontSize, box);
}

// A full-screen picture drawn for 640 by 960 leaves bands on taller or wider
// screens: it grows (never shrinks) until it covers the visible area.
void coverScreen(stage::Sprite* background) {
    const stage::Size size = background->contentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const float scale = std::max({1.0f, Game::SCREEN_SIZE.width / size.width, Game::SCREEN_SIZE.height / size.height});
    background->setScale(scale);
}

std::string formatted(const char* format, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

stage::Scene* OpeningScene::scene() {
    stage::Scene* scene = stage::make<stage::Scene>();
    OpeningScene* layer = create();
    if (layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

OpeningScene* OpeningScene::create() {
    auto* layer = new OpeningScene();
    if (!layer->init()) {
        stage::log("OpeningScene: could not be built");
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool OpeningScene::init() {
    setName("OpeningScene");
    ads = AdsManager::getInstance();
    genderChoice = -1;
    playerName.clear();
    setupLanguageNode();
    if (ads != nullptr) ads->showBanner(0);
    scheduleUpdate();
    return true;
}

void OpeningScene::update(float dt) {
    if (ads != nullptr) ads->update(dt, this);
}

void OpeningScene::setupLanguageNode() {
    languageNode = stage::make<stage::Node>();
    languageNode->setName(kLanguageNodeName);
    addChild(languageNode, kZBase);

    auto* background = stage::make<stage::Sprite>("opening/bg_language.png");
    background->setPosition(Game::SCREEN_CENTER);
    coverScreen(background);
    languageNode->addChild(background, kZBase);

    const stage::Vec2 origin = background->position();
    for (int k = 1; k <= kLanguageCount; ++k) {
        const int index = k - 1;
        stage::Button* button =
            makeButton(formatted("opening/btn_language%d_off.png", k), formatted("opening/btn_language%d_on.png", k),
                       [this, index](stage::Ref* sender) { languageBtnCallback(sender, index); });
        button->setTag(index);
        button->setName(formatted("language%d", index));
        // Each language in its own words: the picker comes before any language is chosen.
        static const char* const kLanguageNames[kLanguageCount] = {"日本語", "简体中文", "繁體中文", "English"};
        stage::describe(button, stage::SemanticRole::Button, kLanguageNames[index]);
        const float height = button->contentSize().height;
        button->setPosition(origin.x, origin.y + 82.0f - static_cast<float>(k) * (height + 20.0f));
        languageNode->addChild(button, kZWidget);
    }
}

void OpeningScene::languageBtnCallback(stage::Ref*, int index) {
    gamekeys::save(gamekeys::kLanguage, index);
    Game::getInstance()->selectLanguage = index;
    texts().changeLanguage();

    if (languageNode != nullptr) {
        // The tapped button sits in this node; let it outlive its own click.
        languageNode->retain();
        languageNode->autorelease();
        languageNode->removeFromParent();
        languageNode = nullptr;
    }
    setupOpeningNode();
    saveNotiData();
}

void OpeningScene::setupOpeningNode() {
    if (openingNode != nullptr) openingNode->removeFromParent();
    openingNode = stage::make<stage::Node>();
    openingNode->setName(kOpeningNodeName);
    addChild(openingNode, kZBase);

    auto* background = stage::make<stage::Sprite>("opening/start_pg.png");
    background->setPosition(Game::SCREEN_CENTER);
    coverScreen(background);
    openingNode->addChild(background, kZBase);

    auto* frame = stage::make<stage::Sprite>("opening/frame_top2.png");
    frame->setPosition(Game::SCREEN_CENTER);
    openingNode->addChild(frame, kZWidget);
    const stage::Vec2 framePos = frame->position();
    const stage::Size frameSize = frame->contentSize();

    auto* logo = stage::make<stage::Sprite>(localised("opening/velvetine_rogo.png"));
    logo->setName(kLogoName);
    stage::describe(logo, stage::SemanticRole::Heading, localText("TEXT_APP_NAME"));
    logo->setPosition(framePos.x, framePos.y + frameSize.height * 0.5f);
    openingNode->addChild(logo, kZWidget);
    const stage::Vec2 logoPos = logo->position();

    stage::Button* confirm = makeButton(localised("opening/btn_top_on.png"), localised("opening/btn_top_off.png"),
                                        [this](stage::Ref* sender) { confirmBtnCallback(sender); });
    confirm->setName(kConfirmButtonName);
    stage::describe(confirm, stage::SemanticRole::Button, localText("READER_START"));
    confirm->setPosition(framePos.x, framePos.y - (frameSize.height * 0.5f + 20.0f + confirm->contentSize().height * 0.5f));
    openingNode->addChild(confirm, kZWidget);

    nameBox = stage::make<stage::EditBox>(stage::Size(kNameBoxWidth, kNameBoxHeight), "opening/frame_top_name.png");
    nameBox->setName(kNameBoxName);
    nameBox->setFont(textFont(), kNameFontSize);
    nameBox->setFontColor(stage::Color(0, 0, 0));
    nameBox->setPlaceholder(localText("OPENING_NAME_MSG"));
    nameBox->setPlaceholderFont(textFont(), kLabelFontSize);
    nameBox->setPlaceholderFontColor(stage::Color(128, 128, 128));
    nameBox->setMaxLength(kNameLength);
    nameBox->setInputMode(stage::InputMode::SingleLine);
    nameBox->setReturnType(stage::ReturnKeyType::Done);
    const float boxHeight = nameBox->contentSize().height;
    nameBox->setPosition(logoPos.x, logoPos.y - (boxHeight * 0.5f + 50.0f + logo->contentSize().height * 0.5f));
    openingNode->addChild(nameBox, kZWidget);
    const stage::Vec2 boxPos = nameBox->position();

    stage::Button* buttonF = makeButton(kIconFOff, kIconFOn, [this](stage::Ref* sender) { genderCallback(sender, 0); });
    buttonF->setName(kGenderFButtonName);
    buttonF->setTag(0);
    const stage::Size sizeF = buttonF->contentSize();
    buttonF->setPosition(boxPos.x - sizeF.width * 0.5f - 30.0f, boxPos.y - boxHeight * 0.5f - 50.0f - sizeF.height * 0.5f);
    openingNode->addChild(buttonF, kZWidget);
    const stage::Vec2 posF = buttonF->position();

    stage::Button* buttonM = makeButton(kIconMOff, kIconMOn, [this](stage::Ref* sender) { genderCallback(sender, 1); });
    buttonM->setName(kGenderMButtonName);
    buttonM->setTag(1);
    buttonM->setPosition(posF.x + sizeF.width + 60.0f, posF.y);
    openingNode->addChild(buttonM, kZWidget);
    const stage::Vec2 posM = buttonM->position();

    iconF = stage::make<stage::Sprite>(kIconFOff);
    iconF->setPosition(posF);
    openingNode->addChild(iconF, kZIcon);
    iconM = stage::make<stage::Sprite>(kIconMOff);
    iconM->setPosition(posM);
    openingNode->addChild(iconM, kZIcon);

    // Both captions hang from button F's height, so they line up. They sit with
    // the widgets (at z 0 the form's background would cover them) and are dark
    // like the message below: the engine's white is lost on the light frame.
    const float captionY = posF.y - (sizeF.height * 0.5f + 10.0f);
    stage::Label* captionF = makeLabel(localText("GENDER_TXT_F"));
    captionF->setName(kCaptionFName);
    captionF->setAnchorPoint({0.5f, 1.0f});
    captionF->setTextColor(stage::Color(0, 0, 0));
    captionF->setPosition(posF.x, captionY);
    openingNode->addChild(captionF, kZWidget);
    stage::Label* captionM = makeLabel(localText("GENDER_TXT_M"));
    captionM->setName(kCaptionMName);
    captionM->setAnchorPoint({0.5f, 1.0f});
    captionM->setTextColor(stage::Color(0, 0, 0));
    captionM->setPosition(posM.x, captionY);
    openingNode->addChild(captionM, kZWidget);
    // The gender buttons are read by their captions, as one choice each.
    stage::describe(buttonF, stage::SemanticRole::Button, captionF->string());
    stage::describe(buttonM, stage::SemanticRole::Button, captionM->string());
    stage::hideFromReader(captionF);
    stage::hideFromReader(captionM);

    stage::Label* message = makeLabel(localText("OPENING_MSG"), stage::Size(frameSize.width - 50.0f, 60.0f));
    message->setName(kMessageName);
    message->setAnchorPoint({0.0f, 1.0f});
    message->setTextColor(stage::Color(0, 0, 0));
    message->setPosition(framePos.x - frameSize.width * 0.5f + 25.0f, captionM->position().y - 35.0f);
    openingNode->addChild(message, kZMessage);

    warningLabel = makeLabel(std::string());
    warningLabel->setName(kWarningLabelName);
    warningLabel->setTextColor(stage::Color(192, 0, 0));
    warningLabel->setAnchorPoint({0.5f, 0.0f});
    warningLabel->setPosition(boxPos.x, boxPos.y + boxHeight * 0.5f + 10.0f);
    openingNode->addChild(warningLabel, kZWidget);
}

void OpeningScene::genderCallback(stage::Ref*, int value) {
    genderChoice = value;
    for (const char* name : {kGenderFButtonName, kGenderMButtonName})
        if (stage::Node* button = stage::findByName(openingNode, name))
            button->semantics().state.selected = button->tag() == value;
    if (iconF == nullptr || iconM == nullptr) return;
    iconF->setImage(value == 0 ? kIconFOn : kIconFOff);
    iconM->setImage(value == 0 ? kIconMOff : kIconMOn);
}

void OpeningScene::confirmBtnCallback(stage::Ref* ref) {
    if (nameBox == nullptr || warningLabel == nullptr) return;
    playerName = nameBox->text();
    if (genderChoice < 0) {
        warningLabel->setString(localText("SEX_WARNING"));
        return;
    }
    if (playerName.empty()) {
        warningLabel->setString(localText("NAME_WARNING"));
        return;
    }

    // One instant for every stamp, so the date, the time and the seconds agree.
    const int64_t now = stage::Clock::now();
    const std::tm local = stage::Clock::localTime(now);
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

    DataManager* data = DataManager::getInstance();
    {
        DataManager::SaveGroup group;  // a kill between these must not skip the form on the next launch
        gamekeys::save(gamekeys::kFirstTime, false);
        gamekeys::save(gamekeys::kStartDate, date);
        data->saveData(conversation::keys::kStartTime, stamp, true);
        gamekeys::saveSeconds(gamekeys::kFirstPlayTime, now);
        gamekeys::save(gamekeys::kPlayerName, playerName);
        Game::getInstance()->gender = genderChoice;
        gamekeys::save(gamekeys::kGender, static_cast<int>(genderChoice));
    }

    stage::Scene* main = GameScene::scene(0);
    if (main == nullptr) {
        stage::log("OpeningScene: the main scene could not be built, staying");
        return;
    }
    stage::Director::instance().replaceScene(stage::make<stage::SlideInFromLeftTransition>(kSlideDuration, main));
    // The scene changes on the next frame; a second tap before it must not build another main scene.
    if (auto* button = dynamic_cast<stage::Button*>(ref)) button->setEnabled(false);
}

void OpeningScene::saveNotiData() {
    DataManager* data = DataManager::getInstance();
    for (int playerGender : {1, 0}) {
        for (int i = 0; i < Game::kContactSlots; ++i) {
            data->saveData(conversation::keys::contactKey(conversation::keys::kNotiText,
                                                          conversation::playerLetter(playerGender), i),
                           conversation::firstMessageNotice(playerGender, i), true);
        }
    }
}
