// The mail view of the conversation screen, opened from a mail notice of the
// timeline: a framed panel with the sender's header picture over a scrolling
// exchange of the sender's lines and the player's replies. The first time a
// mail opens its entries appear one a second, as if being written, and the
// view scrolls along; until the last one is there the view takes no touches
// and has no close button. Every timed step is an action of the mail node,
// so closing the view mid-reveal takes the pending steps with it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "screens/BubbleText.h"
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "services/LanguageIndex.h"
#include "services/LocaleManager.h"
#include "stage/Action.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr int kMailZ = 3007;
constexpr int kEntryZ = 3008;
constexpr float kTextSize = 22.0f;
constexpr float kEntryPitch = 140.0f;
constexpr float kFirstEntryDrop = 75.0f;
using conversation::kMultiMailContact;
constexpr int kOmittingContact = 3;
constexpr int kCloseMailTag = 1;
const stage::Color kBlack(0, 0, 0);

// Mail facts of mail tag t: the suffix of its getMData keys.
const char* factSuffix(int tag) {
    static const char* const suffixes[] = {"", "2", "3"};
    return suffixes[tag];
}

int fact(messageManager& manager, const char* name, int tag) {
    return std::atoi(manager.getMData(std::string(name) + factSuffix(tag)).c_str());
}

// One entry of a mail: a sender line or a reply, with the second it appears
// at on a first reading and whether the view scrolls along then.
struct MailEntry {
    bool reply = false;
    std::string text;
    int delay = 0;
    bool scrolls = false;
};

}  // namespace

void TalkLayer::mailBtnCallback(stage::Ref* /*sender*/, int tag) {
    messageManager& m = *manager;
    const int contact = contactTag - 1;
    const bool female = game->gender == 1;
    const bool knownMail = tag == 0 || (contact == kMultiMailContact && (tag == 1 || (tag == 2 && !female)));
    const int mailed = knownMail ? fact(m, "Mailed", tag) : 0;
    if (mailed < 1) {
        stage::log("TalkLayer: contact %d has no mail %d to show", contact, tag);
        return;
    }
    if (mailNode != nullptr) closeBtnCallback(nullptr, kCloseMailTag);
    const int qend = fact(m, "Qend", tag);
    // A female player's contact 3 leaves the first reply out of the first mail.
    const bool omitsFirstReply = female && contact == kOmittingContact && tag == 0;
    const char* letter = conversation::playerLetter(game->gender);
    const std::string icon = m.getMData(std::string("Icon") + factSuffix(tag));
    char name[96];

    auto* root = stage::make<stage::Node>();
    root->setName(kMailViewName);
    talkNode->addChild(root, kMailZ);
    mailNode = root;

    SmartButton* cover =
        layout::coverButton("profile/bg_blackout.png", [this](stage::Ref* sender) { coverBtnCallback(sender); });
    cover->setName("mailCover");
    root->addChild(cover, kMailZ);

    auto* frame = stage::make<stage::Sprite>("mail/prpfile_frame_01.png");
    frame->setName("mailFrame");
    frame->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + 100.0f);
    root->addChild(frame, kMailZ);
    const stage::Size frameSize = frame->contentSize();

    std::snprintf(name, sizeof name, "mail/mail_header_%s_%s.png", letter, icon.c_str());
    auto* header = stage::make<stage::Sprite>(localised(name));
    header->setName("mailHeader");
    const stage::Size headerSize = header->contentSize();
    const float frameTop = frame->position().y + frameSize.height * 0.5f;
    header->setPosition(frame->position().x, frameTop - headerSize.height * 0.5f);
    root->addChild(header, kMailZ);
    if (frameSize.width > 0.0f) frame->setScaleX(headerSize.width / frameSize.width);

    mailCloseButton = SmartButton::create("mail/mail_close.png");
    mailCloseButton->setName(kMailCloseName);
    mailCloseButton->setTag(kCloseMailTag);
    mailCloseButton->setColor(kBlack);
    mailCloseButton->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, kCloseMailTag); });
    mailCloseButton->setPosition(header->position().x + headerSize.width * 0.5f - 30.0f,
                                 header->position().y + headerSize.height * 0.5f - 30.0f);
    root->addChild(mailCloseButton, kMailZ);
    stage::describe(mailCloseButton, stage::SemanticRole::Button, localText("READER_CLOSE"));
    root->semantics().role = stage::SemanticRole::Dialog;

    const stage::Size viewSize(headerSize.width, frameSize.height - headerSize.height);
    float innerHeight = kEntryPitch * 2.0f * static_cast<float>(mailed);
    if (qend == 0) innerHeight -= kEntryPitch;
    if (omitsFirstReply) innerHeight -= kEntryPitch;
    if (innerHeight < viewSize.height) innerHeight = viewSize.height;
    mailScroll = stage::make<stage::ScrollView>();
    mailScroll->setName("mailScroll");
    mailScroll->setContentSize(viewSize);
    mailScroll->setInnerContainerSize({viewSize.width, innerHeight});
    mailScroll->setBounceEnabled(false);
    mailScroll->setSwallowTouches(false);
    mailScroll->setPosition(frame->position().x - viewSize.width * 0.5f, frameTop - frameSize.height);
    root->addChild(mailScroll, kEntryZ);

    DataManager* data = DataManager::getInstance();
    std::string readKey = conversation::keys::contactKey(conversation::keys::kMailReaded, letter, contact);
    if (tag == 1) readKey = conversation::keys::genderKey(conversation::keys::kMailReaded2, letter);
    if (tag == 2) readKey = conversation::keys::kMailReaded3;
    const bool fresh = !data->loadData(readKey.c_str(), false, true);
    if (fresh) {
        mailScroll->setTouchEnabled(false);
        mailCloseButton->setVisible(false);
    }

    // Lines and replies alternate from a line; the second mail of a female
    // player and the third mail read further into the tables.
    int first = 0;
    if (tag == 1) first = female ? 4 : 2;
    if (tag == 2) first = 4;
    std::vector<MailEntry> entries;
    const int count = 2 * mailed - 1 + qend;
    for (int i = 0; i < count; ++i) {
        if (omitsFirstReply && i == 1) continue;
        const int k = first + i / 2;
        const bool after = omitsFirstReply && i > 1;
        MailEntry entry;
        entry.reply = i % 2 == 1;
        entry.text = entry.reply ? m.getMA(k) : m.getMQ(k);
        entry.delay = after ? i - 1 : i;
        entry.scrolls = i >= (after ? 4 : 3);
        entries.push_back(entry);
    }

    const std::string font = localised("TEXT_FILE");
    const int chars = bubble::charsPerLine(font, kTextSize, {333.0f, 98.0f});
    std::snprintf(name, sizeof name, "mail/mail_icon_%s_%s.png", letter, icon.c_str());
    const std::string iconFile = name;
    for (size_t j = 0; j < entries.size(); ++j) {
        const MailEntry& entry = entries[j];
        const float y = innerHeight - kFirstEntryDrop - kEntryPitch * static_cast<float>(j);
        std::vector<stage::Node*> parts;

        auto* bubble = stage::make<stage::Sprite>(entry.reply ? "mail/frame_mail_re.png" : "mail/frame_mail.png");
        const stage::Size bubbleSize = bubble->contentSize();
        auto* label = stage::make<stage::Label>(entry.text, font, kTextSize,
                                                stage::Size(bubbleSize.width - 50.0f, bubbleSize.height - 20.0f),
                                                stage::TextHAlign::Left, stage::TextVAlign::Center);
        label->setColor(kBlack);
        float narrowing = 0.0f;
        // Replies in English keep their width.
        const bool narrows = !entry.reply || game->selectLanguage != languages::kEnglish;
        if (narrows && label->lineCount() == 1) {
            const float ratio = bubble::narrowRatio(entry.text, chars);
            if (ratio < 1.0f) {
                bubble->setScaleX(ratio);
                narrowing = bubbleSize.width * (1.0f - ratio);
            }
        }
        const float shownWidth = bubbleSize.width - narrowing;
        if (entry.reply) {
            bubble->setPosition(viewSize.width - 30.0f - shownWidth * 0.5f, y);
        } else {
            SmartButton* sender = SmartButton::create(iconFile);
            sender->setName("mailIcon" + std::to_string(j));
            sender->setClickListener([this](stage::Ref* pressed) { iconBtnCallback(pressed); });
            const float iconWidth = sender->contentSize().width;
            sender->setPosition(iconWidth * 0.5f + 10.0f, y);
            parts.push_back(sender);
            bubble->setPosition(iconWidth + 20.0f + shownWidth * 0.5f, y);
        }
        bubble->setName("mailBubble" + std::to_string(j));
        label->setName("mailText" + std::to_string(j));
        label->setPosition(bubble->position().x + narrowing * 0.5f, y);
        parts.push_back(bubble);
        parts.push_back(label);
        for (stage::Node* part : parts) mailScroll->addChild(part, kEntryZ);

        if (!fresh || entry.delay == 0) continue;
        for (stage::Node* part : parts) part->setVisible(false);
        const bool scrolls = entry.scrolls;
        const bool last = j + 1 == entries.size();
        // The parts live inside the mail node, which runs this: they are
        // there for as long as the step can still run.
        root->runAction(stage::sequence(stage::make<stage::Delay>(static_cast<float>(entry.delay)),
                                        stage::make<stage::Call>([this, parts, scrolls, last] {
                                            for (stage::Node* part : parts) part->setVisible(true);
                                            if (scrolls) slipSView();
                                            if (last) readedMail();
                                        })));
    }
    // A fresh mail of a single entry has nothing left to reveal.
    if (fresh && entries.size() <= 1) readedMail();

    m.mailRead();
    const std::string notice = contactName + " : " + m.getQ();
    data->saveData(conversation::keys::contactKey(conversation::keys::kNotiText, letter, contact), notice, true);
}

void TalkLayer::slipSView() {
    if (mailScroll == nullptr) return;
    const stage::Vec2 at = mailScroll->innerContainerPosition();
    mailScroll->setInnerContainerPosition({at.x, at.y + kEntryPitch});
}

void TalkLayer::readedMail() {
    if (mailScroll != nullptr) mailScroll->setTouchEnabled(true);
    if (mailCloseButton != nullptr) mailCloseButton->setVisible(true);
}
