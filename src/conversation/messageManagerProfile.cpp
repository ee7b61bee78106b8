// The profile card of a contact or of the player, the large picture with its
// introduction, the screenshot share and the yes/no dialog of messageManager.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScreenShare.h"
#include "conversation/StoredEnding.h"
#include "conversation/YesNoDialog.h"
#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LanguageIndex.h"
#include "services/LocaleManager.h"
#include "services/SmartButton.h"
#include "stage/Action.h"
#include "stage/Clock.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/Semantics.h"
#include "stage/Sprite.h"

using namespace conversation;

namespace {

constexpr int kCardZ = 3012;
constexpr int kCoverZ = 3007;
constexpr int kCardPartZ = 3008;
constexpr int kCardTopZ = 3009;
constexpr int kLargePictureZ = 3013;
constexpr int kTabletBackingZ = 3002;
constexpr int kLargeShareZ = 3010;
constexpr float kCaptionSize = 20.0f;
// The least room between a caption and the value beside it.
constexpr float kCaptionGap = 20.0f;
constexpr float kNameSize = 25.0f;
constexpr float kIntroSize = 23.0f;
// The least room between the facts' two columns.
constexpr float kColumnGap = 8.0f;
// How far under the frame's centre the bar under the card begins.
constexpr float kBarTopBelowCentre = 215.0f;
constexpr float kSlideSeconds = 0.25f;
constexpr float kSlidAwayY = -370.0f;
constexpr const char* kCaptureFile = "capscreen.png";
constexpr int kCloseCardTag = 0;
constexpr int kLargePictureTag = 1;

std::string bodyFont() { return localised("TEXT_FILE"); }

std::string format(const char* pattern, const char* letter, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, letter, number);
    return buffer;
}

stage::Label* blackLabel(const std::string& value, float size, stage::Vec2 anchor, stage::Vec2 position) {
    auto* label = stage::make<stage::Label>(value, bodyFont(), size);
    label->setColor(stage::Color(0, 0, 0));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}

SmartButton* button(const std::string& normal, const std::string& pressed, std::function<void(stage::Ref*)> onClick) {
    SmartButton* made = SmartButton::create(normal, pressed);
    made->setClickListener(std::move(onClick));
    return made;
}

// Good endings over the ten contacts of both player genders: a story ended
// with affection above 79.
int goodEndings() {
    DataManager* data = DataManager::getInstance();
    int count = 0;
    for (const char* letter : {"M", "F"}) {
        for (int c = 0; c < kContactCount; ++c) {
            const bool ended = storedEnded(letter, c);
            const int motion = data->loadData(keys::contactKey(keys::kMotion, letter, c).c_str(), 50, true);
            if (ended && motion > 79) ++count;
        }
    }
    return count;
}

// "%02d:%02d" hours (unbounded) and minutes since the first play.
std::string gameTime() {
    const int64_t now = stage::Clock::now();
    std::string unreadable;
    const int64_t start = gamekeys::firstPlayTime(now, &unreadable);
    if (!unreadable.empty())
        stage::log("profile card: first play time \"%s\" cannot be read, game time shows 00:00", unreadable.c_str());
    // A clock set back before the first play shows no time rather than a negative one.
    const long long elapsed = std::max(0LL, static_cast<long long>(now - start));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", elapsed / 3600, elapsed % 3600 / 60);
    return buffer;
}

}  // namespace

messageManager::~messageManager() {
    if (dialogRoot && dialogRoot->parent() != nullptr) dialogRoot->removeFromParent(true);
    if (profileRoot && profileRoot->parent() != nullptr) profileRoot->removeFromParent(true);
}

// ---- Card -------------------------------------------------------------------

void messageManager::ShowProfileNode(stage::Node* parent, bool playerCard) {
    if (parent == nullptr) {
        stage::log("messageManager: profile card of contact %d has no parent to go on", contactNo);
        return;
    }
    if (!playerCard && !knownContact()) {
        stage::log("messageManager: no profile card for contact %d", contactNo);
        return;
    }
    // One card at a time: a second one would leave the first unreachable.
    closeProfile();
    const int tag = playerCard ? 0 : contactNo + 1;
    const char* own = letter();
    // The player's own pictures are drawn for the other gender's letter.
    const char* playerPicture = malePlayer() ? "F" : "M";

    profileShowing = true;
    auto* root = stage::make<stage::Node>();
    root->setName("profileCard");
    parent->addChild(root, kCardZ);
    profileRoot = root;

    SmartButton* blackout =
        layout::coverButton("profile/bg_blackout.png", [this](stage::Ref* sender) { coverBtnCallback(sender); });
    blackout->setName("profileCover");
    root->addChild(blackout, kCoverZ);

    auto* frame = stage::make<stage::Sprite>("profile/prpfile_frame_01.png");
    frame->setName("profileFrame");
    const stage::Vec2 frameCenter =
        Game::isTallScreenSize() ? stage::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + 50.0f) : Game::SCREEN_CENTER;
    frame->setPosition(frameCenter);
    root->addChild(frame, kCardPartZ);
    const stage::Size frameSize = frame->contentSize();

    auto* picture = stage::make<stage::Sprite>(playerCard ? format("profile/wall/profile_wall_player_%s.png", playerPicture, 0)
                                                          : format("profile/wall/profile_wall_%s_%02d.png", own, tag));
    picture->setName("profilePicture");
    const stage::Size pictureSize = picture->contentSize();
    picture->setPosition(frameCenter.x, frameCenter.y + pictureSize.height * 0.5f + 56.0f);
    root->addChild(picture, kCardPartZ);
    const stage::Rect pictureBox = picture->boundingBox();

    SmartButton* close = button("profile/prpfile_close.png", "",
                                [this](stage::Ref* sender) { closebtnCallback(sender, kCloseCardTag); });
    close->setName("profileClose");
    stage::describe(close, stage::SemanticRole::Button, localText("READER_CLOSE"));
    close->setAnchorPoint({1.0f, 1.0f});
    close->setPosition(pictureBox.maxX(), pictureBox.minY());
    root->addChild(close, kCardPartZ);

    auto* icon = stage::make<stage::Sprite>(playerCard ? format("profile/prpfile_icon_%s_player.png", playerPicture, 0)
                                                       : format("profile/prplfile_icon/prpfile_icon_%s_%02d.png", own, tag));
    icon->setName("profileIcon");
    icon->setPosition(picture->position().x, pictureBox.minY());
    root->addChild(icon, kCardTopZ);

    const std::string name = playerCard ? gamekeys::load(gamekeys::kPlayerName) : profileNames[contactNo];
    const stage::Vec2 namePosition(icon->position().x, icon->boundingBox().minY() - 30.0f);
    stage::Label* nameLabel = blackLabel(name, kNameSize, {0.5f, 0.5f}, namePosition);
    nameLabel->setName("profileName");
    layout::growText(nameLabel, kNameSize, {std::max(1.0f, frameSize.width - 60.0f), 0.0f});
    root->addChild(nameLabel, kCardPartZ);
    stage::describe(root, stage::SemanticRole::Dialog, name);

    // The facts keep a little clear of the bar under the card.
    const float factsBottom = frameCenter.y - kBarTopBelowCentre + 4.0f;
    if (playerCard) {
        addPlayerFacts(root, namePosition, factsBottom);
    } else {
        addContactFacts(root, namePosition, frameSize.width, factsBottom);
    }
    addCardButtons(root, frameCenter, playerCard, tag);
}

// Five captions with their values in two columns under the name; in English
// the values go under their captions, which need the room. The facts grow
// together with the player's text size as far as both columns and the room
// above the bar allow.
void messageManager::addContactFacts(stage::Node* root, stage::Vec2 name, float frameWidth, float bottom) {
    const int c = contactNo;
    const bool english = Game::getInstance()->selectLanguage == languages::kEnglish;
    float jobValueSize = kCaptionSize;
    if (malePlayer() && c == 0) jobValueSize = 16.0f;
    if (!malePlayer() && c == 6) jobValueSize = 14.0f;
    const char* jobCaption = !malePlayer() && c == 9 ? "RELATIONSHIP_TAG" : "JOB_TAG";

    const float leftX = name.x - frameWidth * 0.5f + 60.0f;
    const float rightX = english ? name.x - 30.0f : name.x + 10.0f;
    const float leftEnd = rightX - kColumnGap;
    const float rightEnd = name.x + frameWidth * 0.5f - 30.0f;
    struct Fact {
        const char* caption;
        const std::string& value;
        float x;
        float end;
        float below;
        float valueOffset;
        float valueSize;
    };
    const Fact facts[] = {
        {"AGE_TAG", profileAges[c], leftX, leftEnd, 50.0f, 60.0f, kCaptionSize},
        {"HEIGHT_TAG", profileHeights[c], leftX, leftEnd, 90.0f, 60.0f, kCaptionSize},
        {jobCaption, profileJobs[c], rightX, rightEnd, 40.0f, 80.0f, jobValueSize},
        {"BLOOD_TAG", profileBloods[c], rightX, rightEnd, english ? 90.0f : 80.0f, 60.0f, kCaptionSize},
        {"STAR_TAG", profileStars[c], rightX, rightEnd, english ? 140.0f : 120.0f, 60.0f, kCaptionSize},
    };
    const stage::Vec2 leftMiddle(0.0f, 0.5f);
    std::vector<std::pair<stage::Label*, stage::Label*>> rows;
    int index = 0;
    for (const Fact& fact : facts) {
        stage::Label* caption = blackLabel(localText(fact.caption), kCaptionSize, leftMiddle, {fact.x, 0.0f});
        caption->setName("profileCaption" + std::to_string(index));
        root->addChild(caption, kCardPartZ);
        stage::Label* value = blackLabel(fact.value, fact.valueSize, leftMiddle, {fact.x, 0.0f});
        value->setName("profileValue" + std::to_string(index));
        root->addChild(value, kCardPartZ);
        rows.emplace_back(caption, value);
        ++index;
    }
    layout::largestFittingScale([&](float scale) {
        bool fits = true;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Fact& fact = facts[i];
            stage::Label* caption = rows[i].first;
            stage::Label* value = rows[i].second;
            caption->setFontSize(kCaptionSize * scale);
            value->setFontSize(fact.valueSize * scale);
            const stage::Vec2 at(fact.x, name.y - fact.below * scale);
            caption->setPosition(at);
            // A caption longer than its column's offset (Japanese "血液型", or any
            // grown one) pushes its value on, never into it.
            value->setPosition(english ? stage::Vec2(at.x, at.y - 20.0f * scale)
                                       : stage::Vec2(at.x + std::max(fact.valueOffset,
                                                                     caption->contentSize().width + kCaptionGap),
                                                     at.y));
            for (const stage::Label* label : {caption, value}) {
                const stage::Rect box = label->boundingBox();
                fits = fits && box.maxX() <= fact.end && box.minY() >= bottom;
            }
        }
        return fits;
    });
}

// The player's statistics: captions on the left, values against the right,
// growing together while each row keeps its caption and value apart and the
// last stays above the bar.
void messageManager::addPlayerFacts(stage::Node* root, stage::Vec2 name, float bottom) {
    const int unlocked = Game::getInstance()->_contectNum;
    char secret[16];
    std::snprintf(secret, sizeof secret, "%02d/20", 2 * unlocked);
    char collection[16];
    std::snprintf(collection, sizeof collection, "%02d/40", goodEndings() + 2 * unlocked);
    const struct {
        const char* caption;
        std::string value;
    } facts[] = {
        {"START_DATE_TAG", gamekeys::load(gamekeys::kStartDate)},
        {"SECRET_NUM_TAG", secret},
        {"COLLECTION_TAG", collection},
        {"GAME_TIME_TAG", gameTime()},
    };
    std::vector<std::pair<stage::Label*, stage::Label*>> rows;
    int index = 0;
    for (const auto& fact : facts) {
        stage::Label* caption = blackLabel(localText(fact.caption), kCaptionSize, {0.0f, 0.5f}, {name.x - 200.0f, 0.0f});
        caption->setName("profileCaption" + std::to_string(index));
        root->addChild(caption, kCardPartZ);
        stage::Label* value = blackLabel(fact.value, kCaptionSize, {1.0f, 0.5f}, {name.x + 200.0f, 0.0f});
        value->setName("profileValue" + std::to_string(index));
        root->addChild(value, kCardPartZ);
        rows.emplace_back(caption, value);
        ++index;
    }
    layout::largestFittingScale([&](float scale) {
        bool fits = true;
        float below = 50.0f * scale;
        for (const auto& [caption, value] : rows) {
            const float y = name.y - below;
            caption->setFontSize(kCaptionSize * scale);
            value->setFontSize(kCaptionSize * scale);
            caption->setPosition(caption->position().x, y);
            value->setPosition(value->position().x, y);
            fits = fits && caption->boundingBox().maxX() + kCaptionGap <= value->boundingBox().minX() &&
                   caption->boundingBox().minY() >= bottom && value->boundingBox().minY() >= bottom;
            below += 35.0f * scale;
        }
        return fits;
    });
}

// The bar under the card: picture (or gender switch), share, retry.
void messageManager::addCardButtons(stage::Node* root, stage::Vec2 frameCenter, bool playerCard, int tag) {
    auto* bar = stage::make<stage::Sprite>("profile/wall/profile_frame_02.png");
    bar->setName("profileBar");
    const stage::Size barSize = bar->contentSize();
    bar->setPosition(frameCenter.x, frameCenter.y - barSize.height * 0.5f - kBarTopBelowCentre);
    root->addChild(bar, kCardTopZ);

    SmartButton* first =
        playerCard ? button(localised("profile/btn_switch2_off.png"), localised("profile/btn_switch2_on.png"),
                            [this](stage::Ref* sender) { switchBtnCallback(sender); })
                   : button(localised("profile/btn_profile_off.png"), localised("profile/btn_profile_on.png"),
                            [this, tag](stage::Ref* sender) { seeProfileBtnCallback(sender, tag); });
    first->setName(playerCard ? "profileSwitch" : "profileSee");
    stage::describe(first, stage::SemanticRole::Button, localText(playerCard ? "SEX_CH_TAG" : "PROFILE_TAG"));
    SmartButton* share = button(localised("profile/btn_twitter_off.png"), localised("profile/btn_twitter_on.png"),
                                [this](stage::Ref* sender) { tweetBtnCallback(sender); });
    share->setName("profileShare");
    stage::describe(share, stage::SemanticRole::Button, localText("READER_SHARE"));
    SmartButton* retry = button(localised("profile/btn_retry_off.png"), localised("profile/btn_retry_on.png"),
                                [this, tag](stage::Ref* sender) { retryBtnCallback(sender, tag); });
    retry->setName("profileRetry");
    stage::describe(retry, stage::SemanticRole::Button, localText("READER_RETRY"));

    const float step = first->contentSize().width;
    float x = bar->position().x - step;
    for (SmartButton* item : {first, share, retry}) {
        item->setTag(tag);
        item->setPosition(x, bar->position().y);
        root->addChild(item, kCardTopZ);
        x += step;
    }
}

void messageManager::closeProfile() {
    if (!profileShowing) return;
    profileShowing = false;
    largePictureRoot = largePictureFooter = largePictureIntro = largePictureShare = nullptr;
    if (profileRoot) {
        stage::RefPtr<stage::Node> card = profileRoot;
        profileRoot = nullptr;
        card->removeAllChildren(true);
        if (card->parent() != nullptr) card->removeFromParent(true);
    }
}

// ---- Large picture ------------------------------------------------------------

void messageManager::seeProfileBtnCallback(stage::Ref* /*sender*/, int tag) {
    if (!profileRoot || tag < 1 || tag > kContactCount) {
        stage::log("messageManager: no large picture %d to show", tag);
        return;
    }
    removeLargePicture();
    introHidden = false;
    auto* root = stage::make<stage::Node>();
    root->setName("largePicture");
    profileRoot->addChild(root, kLargePictureZ);
    largePictureRoot = root;

    SmartButton* picture = button(format("massage_profile/massage_profile_%s_%02d.png", letter(), tag), "",
                                  [this](stage::Ref* sender) { closebtnCallback(sender, kLargePictureTag); });
    picture->setName("largePictureImage");
    picture->setTag(kLargePictureTag);
    picture->setAnchorPoint({0.5f, 0.0f});
    picture->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + 100.0f);
    const float height = picture->contentSize().height;
    if (height > 0.0f) picture->setScale((Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM - 85.0f) / height);
    root->addChild(picture, kCardTopZ);

    if (layout::deviceIsTablet()) {
        auto* backing = stage::make<stage::Sprite>("Ads/black.png");
        backing->setName("largePictureBacking");
        backing->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SAFE_TOP);
        backing->setPosition(Game::SCREEN_CENTER);
        root->addChild(backing, kTabletBackingZ);
    }

    auto* band = stage::make<stage::Sprite>("footer/footer_bg.png");
    band->setName("largePictureBand");
    const float bandHeight = band->contentSize().height;
    band->setScaleY(2.0f);
    band->setOpacity(127);
    band->setPosition(Game::SCREEN_CENTER.x, bandHeight);
    root->addChild(band, kCardTopZ);
    largePictureFooter = band;

    auto* intro = stage::make<stage::Label>(profileIntros[tag - 1], bodyFont(), kIntroSize,
                                            stage::Size(Game::SCREEN_SIZE.width - 60.0f, 2.0f * bandHeight - 10.0f),
                                            stage::TextHAlign::Left, stage::TextVAlign::Center);
    intro->setName("largePictureIntro");
    intro->setAnchorPoint({0.0f, 0.5f});
    intro->setPosition(30.0f, band->position().y - 10.0f);
    root->addChild(intro, kCardTopZ);
    largePictureIntro = intro;

    SmartButton* share =
        button("present/btn_twitter.png", "", [this](stage::Ref* sender) { tweetBtnCallback(sender); });
    share->setName("largePictureShare");
    share->setPosition(Game::SCREEN_SIZE.width - 40.0f, Game::SCREEN_SAFE_TOP - 70.0f);
    root->addChild(share, kLargeShareZ);
    largePictureShare = share;
}

void messageManager::removeLargePicture() {
    if (largePictureRoot != nullptr) largePictureRoot->removeFromParent(true);
    largePictureRoot = largePictureFooter = largePictureIntro = largePictureShare = nullptr;
}

void messageManager::closebtnCallback(stage::Ref* /*sender*/, int tag) {
    if (tag == kLargePictureTag) {
        if (largePictureRoot == nullptr) return;
        if (introHidden) {
            removeLargePicture();
            return;
        }
        introHidden = true;
        largePictureFooter->runAction(
            stage::make<stage::MoveTo>(kSlideSeconds, stage::Vec2(Game::SCREEN_CENTER.x, kSlidAwayY)));
        largePictureIntro->runAction(stage::make<stage::MoveTo>(kSlideSeconds, stage::Vec2(30.0f, kSlidAwayY)));
        largePictureShare->runAction(stage::make<stage::MoveBy>(kSlideSeconds, stage::Vec2(0.0f, 185.0f)));
        return;
    }
    if (tag == kCloseCardTag) closeProfile();
}

// ---- Dialogs ------------------------------------------------------------------

void messageManager::switchBtnCallback(stage::Ref* /*sender*/) {
    dialogKind = -1;
    setupDialog(profileRoot, localText("SEX_CH_TAG"), localText("DATA_CONTINUE_TAG"), localText("YES_TAG"),
                localText("NO_TAG"));
}

void messageManager::retryBtnCallback(stage::Ref* /*sender*/, int tag) {
    dialogKind = tag;
    setupDialog(profileRoot, "", localText("RETRY_TAG"), localText("YES_TAG"), localText("NO_TAG"));
}

void messageManager::setupDialog(stage::Node* parent, const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no) {
    if (parent == nullptr) {
        stage::log("messageManager: dialog \"%s\" of contact %d has no parent to go on", message.c_str(), contactNo);
        return;
    }
    stage::Node* dialog = buildYesNoDialog({title, message, yes, no},
                                           [this](stage::Ref* sender, int tag) { ynBtnCallback(sender, tag); });
    parent->addChild(dialog, kCardZ);
    dialogRoot = dialog;
}

void messageManager::ynBtnCallback(stage::Ref* sender, int tag) {
    dialogConfirmed = tag == kYesTag;
    // The pressed button's own dialog goes, even if another was put up since.
    stage::RefPtr<stage::Node> pressed;
    if (auto* node = dynamic_cast<stage::Node*>(sender)) pressed = node->parent();
    if (!pressed) pressed = dialogRoot;
    if (pressed && pressed->parent() != nullptr) pressed->removeFromParent(true);
    if (dialogRoot == pressed) dialogRoot = nullptr;
}

void messageManager::coverBtnCallback(stage::Ref* /*sender*/) {}

// ---- Share --------------------------------------------------------------------

void messageManager::tweetBtnCallback(stage::Ref* /*sender*/) {
    stage::captureScreen([this](bool succeeded, const std::string& path) { shareCapscreen(succeeded, path); },
                         kCaptureFile);
}

void messageManager::shareCapscreen(bool succeeded, const std::string& path) {
    if (!succeeded) {
        stage::log("messageManager: the screen capture failed, nothing is shared");
        return;
    }
    (void)path;
    shareScreenCapture(kCaptureFile);
}
