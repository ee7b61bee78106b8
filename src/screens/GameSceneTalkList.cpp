// The talk tab of the main scene: one row per unlocked contact, latest
// activity first, native-ad placeholders between them, the double-speed offer
// on top; the unread badges; opening a conversation; the native-ad slots.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Game.h"
#include "app/Layout.h"
#include "screens/GameScene.h"
#include "screens/ReaderLabels.h"
#include "screens/TalkListLayout.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"
#include "stage/NodeTree.h"
#include "stage/Semantics.h"

namespace {

constexpr const char* kTalkRowOff = "talk/talk_friend_off.png";
constexpr const char* kTalkRowOn = "talk/talk_friend_on.png";
// Rows, their contents and their badges share one parent, the scroll view, so these depths keep
// the icon and texts above the row's picture and the badge above both.
constexpr int kTalkRowZ = 3004;
constexpr int kRowContentZ = 3006;
constexpr int kRowBadgeZ = 3007;
// Added to a placeholder's middle to give the height that moveNativeSlot is called with.
constexpr float kNativeHalfHeight = 59.0f;
const stage::Color kNameColor(0, 0, 0);
const stage::Color kPreviewColor(102, 102, 102);
constexpr float kNameSize = 23.0f;
constexpr float kPreviewSize = 20.0f;
constexpr float kPreviewBoxHeight = 50.0f;
// The name's baseline above the row's middle.
constexpr float kNameRise = 10.0f;

// The anchor is the bottom left corner, so a longer or larger name grows right and up from the
// point it is placed at. That is why rowTextSize checks the width and the height above the
// baseline.
stage::Label* makeNameLabel(const std::string& text, float scale = 1.0f) {
    auto* label = stage::make<stage::Label>(text, textFont(), kNameSize * scale);
    label->setColor(kNameColor);
    label->setAnchorPoint({0.0f, 0.0f});
    return label;
}

// Grey text in a box, from its top-left corner, lines drawn together a little.
stage::Label* makePreviewLabel(const std::string& text, float boxWidth, float scale = 1.0f, float boxHeight = 0.0f) {
    // A `boxHeight` of 0 means the usual box grown with the text: at scale 1.2 it is 60 high. A
    // caller with less room passes its own height.
    const float height = boxHeight > 0.0f ? boxHeight : kPreviewBoxHeight * scale;
    auto* label = stage::make<stage::Label>(text, textFont(), kPreviewSize * scale, stage::Size(boxWidth, height));
    label->setColor(kPreviewColor);
    label->setAnchorPoint({0.0f, 1.0f});
    // Spacing and line height carry the same scale as the font, so the proportions between lines
    // stay as designed at a larger text size.
    label->setLineSpacing(-5.0f * scale);
    label->setLineHeight(label->lineHeight() + 10.0f * scale);
    return label;
}

// How many lines wholly fit inside a preview label's box; at least one.
int previewLinesShown(const stage::Label* label) {
    // The distance from one line's top to the next. The first line needs its full height and each
    // further one only this step: with line height 30, spacing -5 and a box of 60, the step is 25,
    // the room left is 30, and two lines fit.
    const float step = label->lineHeight() + label->lineSpacing();
    // Guards the division below; lines that do not advance count as one.
    if (step <= 0.0f) return 1;
    const float room = label->dimensions().height - label->lineHeight();
    return 1 + std::max(0, static_cast<int>(std::floor(room / step)));
}

// Shows `text` in a preview label, keeping only the lines that fit wholly
// inside its box, the last one ending in "...": a long preview must not run
// over the row below.
void setPreviewText(stage::Label* label, const std::string& text) {
    // The whole text goes in first because the label itself does the wrapping; lineCount() and
    // lines() below describe that result.
    label->setString(text);
    const float step = label->lineHeight() + label->lineSpacing();
    if (step <= 0.0f) return;
    const int fit = previewLinesShown(label);
    if (label->lineCount() <= fit) return;
    std::string kept;
    // Keeps the lines before the last visible one, with their breaks made explicit so they do not
    // wrap anew. With `fit` at 1 nothing is kept and the last line is the only one.
    for (int i = 0; i + 1 < fit; ++i) kept += label->lines()[i].text + "\n";
    // The ellipsis may be wider than what it replaces: drop characters, never
    // half of one, until the last line and "..." fit on one line.
    std::string last = label->lines()[fit - 1].text;
    // At least one character goes before the first test. The loop also stops once `last` is empty,
    // so it ends even where the dots alone do not fit.
    do {
        // In UTF-8 a continuation byte has the top bits 10, so `cut` walks back to the byte that
        // starts the character. For a two-byte letter it begins on the second byte, steps to the
        // first, and both are erased.
        std::size_t cut = last.empty() ? 0 : last.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(last[cut]) & 0xC0) == 0x80) --cut;
        last.erase(cut);
        label->setString(kept + last + "...");
    } while (label->lineCount() > fit && !last.empty());
}

// The defaults are the designed size, which is what a row gets when no larger scale fits.
struct RowTextSize {
    float scale = 1.0f;
    float previewBox = kPreviewBoxHeight;
};

// The text size of a row's name and preview: as large as the player's text
// size allows while the name keeps within `nameRoom` and under the row's top,
// and the preview's box, kept inside the row, shows as many lines as at the
// designed size. The preview's top is `previewDrop` under the name's baseline.
RowTextSize rowTextSize(const std::string& name, float nameRoom, float previewWidth, float previewDrop, float rowHeight) {
    // Measured at scale 1, this is the number of lines that a larger text must still show.
    const int designedLines = previewLinesShown(makePreviewLabel("", previewWidth));
    // From the preview's top down to the row's bottom edge, less 2 units. In a row 120 high with a
    // drop of 10 that is 10 - 10 + 60 - 2 = 58; the name's room above its baseline is 60 - 10 - 2
    // = 48.
    const float boxRoom = kNameRise - previewDrop + rowHeight * 0.5f - 2.0f;
    const float nameHeightRoom = rowHeight * 0.5f - kNameRise - 2.0f;
    RowTextSize size;
    // The test has a side effect: each enlarged scale that passes leaves its box height in `size`,
    // so the height kept is that of the last one that passed.
    size.scale = layout::largestFittingScale([&](float scale) {
        if (scale <= 1.0f) return true;
        const stage::Label* trialName = makeNameLabel(name, scale);
        // The box grows with the text until it meets the row's bottom. Past that point the lines
        // grow while the box does not, and the line count in the test below ends the growth.
        const float box = std::min(kPreviewBoxHeight * scale, boxRoom);
        const bool fits = trialName->contentSize().width <= nameRoom &&
                          trialName->contentSize().height <= nameHeightRoom &&
                          previewLinesShown(makePreviewLabel("", previewWidth, scale, box)) >= designedLines;
        if (fits) size.previewBox = box;
        return fits;
    });
    // Scales up to 1 pass without setting a box, so an earlier trial's height must not stay
    // behind.
    if (size.scale <= 1.0f) size.previewBox = kPreviewBoxHeight;
    return size;
}

// The line under a row, stretched across the screen by a whole factor.
void addSeparator(stage::ScrollView* list, float y) {
    auto* border = stage::make<stage::Sprite>("home/list_Border.png");
    const float width = border->contentSize().width;
    // Rounded down, so the line may end short of the edges: a picture 100 wide on a screen of 750
    // is stretched 7 times to 700, leaving 25 on each side.
    if (width > 0.0f) border->setScale(std::floor(Game::SCREEN_SIZE.width / width), 1.0f);
    border->setPosition(Game::SCREEN_CENTER.x, y);
    list->addChild(border, kRowContentZ);
}

// What a native-ad row shows under the host's ad: a player whose ad has not
// come (or who has no ad network, as on the desktop) sees a labelled ad row
// rather than an empty gap in the list. The host's view covers it when an ad loads.
void addAdPlaceholderContent(stage::ScrollView* list, float rowY, int slot) {
    auto* mark = stage::make<stage::Sprite>("talk/talk_icon/talk_icon_ad.png");
    mark->setName("nativePlaceholderMark" + std::to_string(slot));
    // Leaves 10 units between the screen's edge and the mark, and 10 more before the label: a mark
    // 80 wide is centred at 50 and the label starts at 100.
    mark->setPosition(mark->contentSize().width * 0.5f + 10.0f, rowY);
    list->addChild(mark, kRowContentZ);
    auto* label = stage::make<stage::Label>(localText("NATIVE_AD_TAG"), textFont(), 23.0f);
    label->setName("nativePlaceholderLabel" + std::to_string(slot));
    label->setColor(kPreviewColor);
    label->setAnchorPoint({0.0f, 0.5f});
    label->setPosition(mark->position().x + mark->contentSize().width * 0.5f + 10.0f, rowY);
    list->addChild(label, kRowContentZ);
}

// Gender 1 takes the F pictures and every other value the M ones.
const char* iconPattern(int gender) {
    return gender == 1 ? "talk/talk_icon/talk_icon_F_%02d.png" : "talk/talk_icon/talk_icon_M_%02d.png";
}

// `number` starts at 1 and is padded to two digits, so callers pass a contact's index plus one:
// index 2 gives a name ending in "_03.png".
std::string iconFile(int gender, int number) {
    char path[64];
    std::snprintf(path, sizeof path, iconPattern(gender), number);
    return path;
}

}  // namespace

// `rowHeight` must be 0 before the first row of a build, and the same variable must go to each
// later call: the first call fills it in and the rest leave it alone. Name, position and listener
// are left to the caller.
SmartButton* GameScene::addRowButton(float* rowHeight) {
    SmartButton* button = SmartButton::create(kTalkRowOff, kTalkRowOn);
    // Rows are spaced by the height of the first one (the usual height when its picture is missing).
    if (*rowHeight <= 0.0f) {
        const float height = button->contentSize().height;
        *rowHeight = height > 0.0f ? height : talklist::kRowHeight;
    }
    talkScroll->addChild(button, kTalkRowZ);
    return button;
}

// Builds the whole tab from the current state of the managers. With `rebuild` the old node goes
// first, and with it the rows that the member arrays point to, so those are cleared before new
// rows are made.
void GameScene::setupTalkSelectNode(bool rebuild) {
    if (rebuild && talkNode != nullptr) removeChild(talkNode, true);
    const stage::Size screen = Game::SCREEN_SIZE;
    const stage::Vec2 center = Game::SCREEN_CENTER;

    talkNode = stage::make<stage::Node>();
    talkNode->setName("talkNode");
    // A rebuild can come while another tab is open, so the new node shows only if tab 1 is the
    // current one.
    talkNode->setVisible(currentTab == 1);
    addChild(talkNode, kContentZ);

    auto* background = stage::make<stage::Sprite>("home/home_friend_off.png");
    const stage::Size backgroundSize = background->contentSize();
    if (backgroundSize.width > 0.0f && backgroundSize.height > 0.0f) {
        background->setScale(screen.width / backgroundSize.width,
                             (Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM) / backgroundSize.height);
    }
    background->setPosition(center);
    talkNode->addChild(background, 3001);

    // While this is set messageSD returns at once, so it cannot work on half-filled arrays or
    // start another rebuild.
    listBuilding = true;
    nativeSlots.clear();
    // Positions without a manager get no row and stay null here, which is why messageSD and
    // describeTalkRow test these pointers.
    talkPreviews.fill(nullptr);
    talkBadges.fill(nullptr);
    talkBadgeNumbers.fill(nullptr);
    const int n = game->_contectNum;
    const int placeholders = talklist::placeholderCount(n);

    // The list fills the space between the header and the tab bar.
    const stage::MenuItemImage* friendItem = tabItems[0];
    const stage::Rect friendBox = friendItem != nullptr ? friendItem->boundingBox() : stage::Rect();
    // The list ends at the top edge of the first tab item, or at 0 if there is none, and is never
    // negative.
    const float viewHeight = std::max(0.0f, listTop() - (friendItem != nullptr ? friendBox.maxY() : 0.0f));
    float innerHeight = static_cast<float>(n + placeholders) * talklist::kRowHeight;
    if (videoOfferShown) innerHeight += talklist::kRowHeight;
    // Rows are placed downwards from `innerHeight`, so a short list needs the full view height to
    // begin at the top: three rows of 120 in a view of 900 would otherwise start at 360.
    if (innerHeight < viewHeight) innerHeight = viewHeight;

    talkScroll = stage::make<stage::ScrollView>();
    talkScroll->setName("talkScroll");
    talkScroll->setContentSize({screen.width, viewHeight});
    talkScroll->setInnerContainerSize({screen.width, innerHeight});
    talkScroll->setAnchorPoint({0.5f, 0.0f});
    const float tabOnHeight = tabOn[0] != nullptr ? tabOn[0]->contentSize().height : 0.0f;
    talkScroll->setPosition(center.x, Game::SCREEN_SAFE_BOTTOM + tabOnHeight * tabScale + 100.0f);
    talkScroll->setBounceEnabled(false);
    talkScroll->setSwallowTouches(false);
    talkNode->addChild(talkScroll, kContentZ);
    stage::logDebug("rtrt sizeheight %f contectNum %d prNum %d, contentsize %f", viewHeight, n, placeholders, innerHeight);

    // Latest activity first: the arrival of a waiting question, else the last answer.
    std::array<int64_t, talklist::kSlots> times{};
    for (int p = 0; p < n; ++p) {
        // A position without a manager keeps time 0, as do the slots from `n` on.
        if (!managers[p]) continue;
        messageManager& m = *managers[p];
        times[p] = m.messageReady() && !m.isAnswered ? m.getQTime(m.questionNumber) : m.getATime(m.questionNumber - 1);
    }
    // Indexed by position, the value being its place in the order: rank[p] says where contact
    // position p goes, not who stands in a given place.
    const std::array<int, talklist::kSlots> rank = talklist::ranksByTime(times);

    if (videoOfferShown) addOfferRow(innerHeight);

    float rowHeight = 0.0f;
    int contactsPlaced = 0;
    // `l` counts list rows of both kinds. Only placeholders are placed by it; contacts are created
    // in position order and placed by their rank.
    for (int l = 0; l < n + placeholders; ++l) {
        if (talklist::isPlaceholderRow(l)) {
            SmartButton* slot = addRowButton(&rowHeight);
            slot->setName("nativePlaceholder" + std::to_string(nativeSlots.size()));
            slot->setClickListener([this](stage::Ref* sender) { coverBtnCallback(sender); });
            slot->setEnabled(false);
            stage::hideFromReader(slot);
            // The index in `nativeSlots` is the slot number that moveNativeAds uses. The name
            // above was made before the push and the label's number below is the size less one, so
            // all of them agree.
            nativeSlots.push_back(slot);
            // The middle of row `l`, counted from the top: with 1200 inside, rows of 120 and `l`
            // at 2, y is 1200 - 300 = 900.
            const float y = innerHeight - (static_cast<float>(l) + 0.5f) * rowHeight;
            slot->setPosition(center.x, y);
            // Keeps the row's place for the native ad the host lays over it.
            auto* holder = stage::make<stage::Node>();
            holder->setContentSize({screen.width, slot->contentSize().height});
            holder->setAnchorPoint({0.5f, 0.5f});
            holder->setPosition(center.x, y);
            holder->setVisible(false);
            talkScroll->addChild(holder, kTalkRowZ);
            // A player who bought the removal of ads is shown no ad, not even its label.
            if (!adsRemoved()) addAdPlaceholderContent(talkScroll, y, static_cast<int>(nativeSlots.size()) - 1);
            addSeparator(talkScroll, y - rowHeight * 0.5f);
        } else {
            // Counted up even when the contact is then skipped, so that later positions still
            // match `managers` and `rank`.
            const int position = contactsPlaced++;
            if (position >= n || !managers[position]) continue;
            SmartButton* row = addRowButton(&rowHeight);
            // Row names, tags and the callback's index start at 1, while the names of the parts
            // inside a row use the position from 0.
            const int index = position + 1;
            row->setName("talkRow" + std::to_string(index));
            row->setTag(index);
            row->setClickListener([this, index](stage::Ref* sender) { talkBtnCallback(sender, index); });
            const int listRow = talklist::contactRow(rank[position], videoOfferShown);
            row->setPosition(center.x, innerHeight - (static_cast<float>(listRow) + 0.5f) * rowHeight);
            addSeparator(talkScroll, row->position().y - rowHeight * 0.5f);
            // Comes after the row has its name and place: the contents are laid out around its y,
            // and describeTalkRow looks the row up by name.
            addContactRow(position, row->position().y, rowHeight);
        }
    }
    listBuilding = false;
}

void GameScene::addContactRow(int position, float rowY, float rowHeight) {
    const stage::Size screen = Game::SCREEN_SIZE;
    // Two numberings meet here. Names and icons go by contact; managers, badges and previews go by
    // position in the list.
    const int contact = contactOrder[position];

    auto* icon = stage::make<stage::Sprite>(iconFile(game->gender, contact + 1));
    icon->setName("talkIcon" + std::to_string(position));
    const stage::Size iconSize = icon->contentSize();
    icon->setPosition(iconSize.width * 0.5f + 10.0f, rowY);
    talkScroll->addChild(icon, kRowContentZ);

    auto* badge = stage::make<stage::Sprite>("talk/talk_batch.png");
    badge->setName("talkRowBadge" + std::to_string(position));
    badge->setPosition(screen.width - 30.0f - badge->contentSize().width * 0.5f, rowY);
    // Badge and number start hidden on each build; messageSD is what shows them.
    badge->setVisible(false);
    talkScroll->addChild(badge, kRowBadgeZ);
    talkBadges[position] = badge;

    // The name may run from here to 10 units before the badge, even while that is hidden. On a
    // screen of 750 with an icon 100 wide and a badge 40 wide, it starts at 120, the badge at 680,
    // and the room is 550.
    const float nameX = icon->position().x + iconSize.width * 0.5f + 10.0f;
    const float previewWidth = screen.width - 210.0f;
    const RowTextSize size =
        rowTextSize(talkNames[contact], badge->boundingBox().minX() - 10.0f - nameX, previewWidth, 10.0f, rowHeight);
    stage::Label* name = makeNameLabel(talkNames[contact], size.scale);
    name->setName("talkName" + std::to_string(position));
    name->setPosition(nameX, rowY + kNameRise);
    talkScroll->addChild(name, kRowContentZ);

    const std::string text = previewFor(position);
    stage::logDebug("lastMessage:%s", text.c_str());
    stage::Label* preview = makePreviewLabel("", previewWidth, size.scale, size.previewBox);
    setPreviewText(preview, text);
    preview->setName("talkPreview" + std::to_string(position));
    // The 10 here must equal the drop given to rowTextSize above, or the box it worked out would
    // not end inside the row.
    preview->setPosition(name->position().x, name->position().y - 10.0f);
    talkScroll->addChild(preview, kRowContentZ);
    talkPreviews[position] = preview;

    auto* number = stage::make<stage::CharMapLabel>("0", "talk/nam_talk_batch.png", 17, 26, '0');
    number->setName("talkRowBadgeNumber" + std::to_string(position));
    number->setPosition(badge->position());
    number->setVisible(false);
    talkScroll->addChild(number, kRowBadgeZ);
    talkBadgeNumbers[position] = number;
    // The row's own description carries the name, the unread count and the preview, so a screen
    // reader would otherwise meet the same things twice.
    for (stage::Node* part : {static_cast<stage::Node*>(icon), static_cast<stage::Node*>(name),
                              static_cast<stage::Node*>(preview), static_cast<stage::Node*>(badge),
                              static_cast<stage::Node*>(number)})
        stage::hideFromReader(part);
    // Last, because it reads the badge, number and preview stored above.
    describeTalkRow(position);
}

// Call this again after any change to a row's badge or preview, since the description is a copy
// made at that moment.
void GameScene::describeTalkRow(int position) {
    stage::Node* row = stage::findByName(talkScroll, "talkRow" + std::to_string(position + 1));
    if (row == nullptr || !managers[position]) return;
    stage::Sprite* badge = talkBadges[position];
    stage::CharMapLabel* number = talkBadgeNumbers[position];
    // The count is read back from the digits on show and is 0 while the badge is hidden, whatever
    // the number label holds.
    const int unread = badge != nullptr && badge->isVisible() && number != nullptr ? std::atoi(number->string().c_str()) : 0;
    const stage::Label* preview = talkPreviews[position];
    stage::describe(row, stage::SemanticRole::Row,
                    reader::talkRow(talkNames[contactOrder[position]], unread, preview ? preview->string() : ""));
}

// The manager at `position` must exist. A waiting question comes first, then the text from getA;
// with neither, as when a message is ready but already answered, the text is empty unless there is
// mail.
std::string GameScene::previewFor(int position) {
    messageManager& m = *managers[position];
    std::string text;
    const bool ready = m.messageReady();
    if (ready && !m.isAnswered) {
        text = m.getQ();
    } else if (!ready && m.isAnswered && m.questionNumber != 0) {
        text = m.getA(m.questionNumber + 2);
    } else if (m.mailFlag && !m.isAnswered) {
        text = m.getA(m.questionNumber + 2);
    }
    const std::string mail = m.checkNotiMail(1);
    // Mail replaces whatever was chosen above.
    if (!mail.empty()) text = mail;
    return text;
}

void GameScene::addOfferRow(float innerHeight) {
    const stage::Size screen = Game::SCREEN_SIZE;
    SmartButton* row = SmartButton::create(kTalkRowOff, kTalkRowOn);
    row->setName("videoOfferRow");
    row->setClickListener([this](stage::Ref* sender) { videoBtnCallback(sender); });
    // Sits flush with the top of the list, measured by its own picture's height, since no shared
    // row height exists yet when it is built.
    const float rowY = innerHeight - row->contentSize().height * 0.5f;
    row->setPosition(Game::SCREEN_CENTER.x, rowY);
    talkScroll->addChild(row, kTalkRowZ);

    // Picture 10 belongs to index 9, the same entry of `talkNames` that gives this row its name.
    auto* icon = stage::make<stage::Sprite>(iconFile(game->gender, 10));
    const stage::Size iconSize = icon->contentSize();
    icon->setPosition(iconSize.width * 0.5f + 10.0f, rowY);
    talkScroll->addChild(icon, kRowContentZ);

    auto* mark = stage::make<stage::Sprite>("video/btn_movie.png");
    mark->setPosition(screen.width - 30.0f - mark->contentSize().width * 0.5f, rowY);
    talkScroll->addChild(mark, kRowBadgeZ);

    const float nameX = icon->position().x + iconSize.width * 0.5f + 10.0f;
    const float previewWidth = screen.width - 250.0f;
    // The drop of 5 must match the offset used to place the message below.
    const RowTextSize size = rowTextSize(talkNames[9], mark->boundingBox().minX() - 10.0f - nameX, previewWidth, 5.0f,
                                         row->contentSize().height);
    stage::Label* name = makeNameLabel(talkNames[9], size.scale);
    name->setPosition(nameX, rowY + kNameRise);
    talkScroll->addChild(name, kRowContentZ);

    stage::Label* message = makePreviewLabel("", previewWidth, size.scale, size.previewBox);
    setPreviewText(message, LocaleManager::getInstance()->getString("2XSPEED_MSG", ""));
    message->setPosition(name->position().x, name->position().y - 5.0f);
    talkScroll->addChild(message, kRowContentZ);
    // Uses the label's text, so the reader hears the shortened message as shown, with no unread
    // count.
    stage::describe(row, stage::SemanticRole::Row, reader::talkRow(talkNames[9], 0, message->string()));
    stage::hideFromReader(icon);
    stage::hideFromReader(name);
    stage::hideFromReader(message);

    addSeparator(talkScroll, rowY - row->contentSize().height * 0.5f);
}

// Brings badges, previews and the tab's total in line with the managers, and rebuilds the list
// only if the total has changed.
void GameScene::messageSD() {
    if (listBuilding) return;
    for (int p = 0; p < game->_contectNum; ++p) {
        if (!managers[p]) continue;
        messageManager& m = *managers[p];
        const std::string mail = m.checkNotiMail(1);
        const bool read = m.Readed(false);
        const bool ready = m.messageReady();
        if (!mail.empty() && !read) ++unreadCount;
        // Either a ready message or, with none ready, waiting mail makes an unread contact new. A
        // contact with nothing ready that is read or has no mail meets neither branch below, and
        // its badge stays as it was.
        const bool isNew = (ready && !read) || (!ready && !mail.empty() && !read);
        stage::Sprite* badge = talkBadges[p];
        stage::CharMapLabel* number = talkBadgeNumbers[p];
        if (isNew) {
            if (badge != nullptr) badge->setVisible(true);
            if (number != nullptr) {
                number->setString("1");
                number->setVisible(true);
            }
            const std::string question = talklist::cutPreview(m.getQ());
            if (talkPreviews[p] != nullptr) {
                // A ready question is shown ahead of mail here, whereas previewFor lets mail win
                // when the row is built.
                if (ready) {
                    setPreviewText(talkPreviews[p], question);
                } else if (!mail.empty()) {
                    setPreviewText(talkPreviews[p], mail);
                }
            }
        } else if (read && ready) {
            if (badge != nullptr) badge->setVisible(false);
            if (number != nullptr) number->setVisible(false);
            --unreadCount;
        }
        // After the badge and preview have changed, as the description is taken from them.
        describeTalkRow(p);
    }
    if (unreadCount <= 0) {
        if (talkBadge != nullptr) talkBadge->setVisible(false);
        if (talkBadgeNumber != nullptr) talkBadgeNumber->setVisible(false);
    } else {
        if (talkBadge != nullptr) talkBadge->setVisible(true);
        if (talkBadgeNumber != nullptr) {
            talkBadgeNumber->setString(std::to_string(unreadCount));
            talkBadgeNumber->setVisible(true);
        }
    }
    describeTabs();
    // A rebuild sorts the rows afresh but also starts their badges hidden, so a later call shows
    // them again. Without this test each call would build the whole list.
    if (shownUnreadCount != unreadCount) {
        setupTalkSelectNode(true);
        shownUnreadCount = unreadCount;
    }
}

// ---- Native-ad slots -------------------------------------------------------------

void GameScene::showNativeAds() {
    if (adsRemoved()) return;
    // Shown without asking whether the row is in view; moveNativeAds does that as it places them.
    showNativeSlot(0);
    if (game->_contectNum >= 4) showNativeSlot(1);
    if (game->_contectNum >= 8) showNativeSlot(2);
}

void GameScene::hideNativeAds() {
    // Goes through all the slots, whatever the number of contacts or placeholder rows.
    for (int slot = 0; slot < kNativeSlots; ++slot) hideNativeSlot(slot);
}

// Keeps the host's ads on their placeholder rows. These views do not scroll with the list, so each
// one has to be moved, and hidden once its row is out of view.
void GameScene::moveNativeAds() {
    if (adsRemoved()) return;
    if (crossPromotionShowing()) {
        hideNativeAds();
        return;
    }
    if (talkScroll == nullptr) return;
    const float viewHeight = talkScroll->contentSize().height;
    const float range = talkScroll->innerContainerSize().height - viewHeight;
    // The second value is the scroll offset: with 1500 inside a view of 900 the range is 600, so a
    // container at y -600 gives 0 and one at y 0 gives 600.
    const talklist::SlotGeometry geometry{viewHeight, range + talkScroll->innerContainerPosition().y,
                                          Game::SCREEN_SAFE_TOP};
    auto follow = [this](int slot, bool visible) {
        // A short list may have fewer placeholder rows than there are slots.
        if (slot >= static_cast<int>(nativeSlots.size())) return;
        if (visible) {
            SmartButton* placeholder = nativeSlots[slot];
            // The placeholder's position is relative to the scrolled container, so it is converted
            // to the screen, where the ad is placed.
            const float y = placeholder->parent()->convertToWorldSpace(placeholder->position()).y;
            // Moved before it is shown, so that it does not appear at its former place.
            moveNativeSlot(slot, y + kNativeHalfHeight);
            showNativeSlot(slot);
        } else {
            hideNativeSlot(slot);
        }
    };
    follow(0, talklist::slot0Visible(geometry));
    if (game->_contectNum >= 4) follow(1, talklist::slot1Visible(geometry));
    if (game->_contectNum >= 7) follow(2, talklist::slot2Visible(geometry));
}
