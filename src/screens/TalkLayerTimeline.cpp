// The conversation timeline: the contact's messages and the player's answers
// in rows of 120, bubbles sized by their line count, the heart effect on the
// newest answer, the recovery offer, the mail notices and the ending frame.
// Bubbles of three lines and more push everything below them down; when a
// pass finds a different extra height than the last one it runs again, so
// the inner height holds everything. An answer continues the last pass
// instead: rows hang from the top of the inner container, so growing it and
// moving every node by the same height gives what a new layout would.
#include <algorithm>
#include <cstdio>
#include <set>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "screens/BubbleText.h"
#include "screens/ReaderLabels.h"
#include "screens/TalkLayer.h"
#include "services/LanguageIndex.h"
#include "services/LocaleManager.h"
#include "stage/Action.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr int kTimelineItemZ = 3005;
constexpr int kEffectZ = 3007;
constexpr float kTimelineTextSize = 27.0f;
constexpr float kSmallTextSize = 18.0f;
constexpr float kNoticeTextSize = 20.0f;
// Room added to the inner height: above the first row, for a pending
// question, per mail notice and for the ending frame.
constexpr float kTopMargin = 100.0f;
constexpr float kMailHeight = 250.0f;
constexpr float kEndingHeight = 240.0f;
// The column a bubble's text is measured in, and the room a stretched
// bubble keeps around its text.
constexpr float kBubbleColumn = 340.0f;
constexpr float kBubbleMargin = 35.0f;
using conversation::kMultiMailContact;
const stage::Color kTextColor(51, 51, 51);
const stage::Color kSmallTextColor(90, 90, 90);

std::string numbered(const char* pattern, int number) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// A bubble's label before it knows its bubble: the text wrapped in a column
// of 340 with the line height raised by 10, which fixes its line count.
stage::Label* measuredText(const std::string& value, float boxHeight) {
    auto* label =
        stage::make<stage::Label>(value, localised("TEXT_FILE"), kTimelineTextSize, stage::Size(kBubbleColumn, boxHeight));
    label->setLineHeight(label->lineHeight() + 10.0f);
    return label;
}

stage::Label* smallLabel(const std::string& value) {
    auto* label = stage::make<stage::Label>(value, localised("TEXT_FILE"), kSmallTextSize);
    label->setColor(kSmallTextColor);
    return label;
}

}  // namespace

float TalkLayer::TimelinePass::rowY(int item) const {
    return innerHeight - kTopMargin - kRowPitch * static_cast<float>(item) - shift - mailOffset;
}

void TalkLayer::setupScrollView(bool rebuild) {
    if (!rebuild || scrollView == nullptr) {
        scrollView = stage::make<stage::ScrollView>();
        scrollView->setName(kTimelineName);
        scrollView->setBounceEnabled(false);
        scrollView->setSwallowTouches(false);
        restoreTimelineView();
        talkNode->addChild(scrollView, kTimelineItemZ);
    }
    layoutTimeline();
}

void TalkLayer::restoreTimelineView() {
    const float frameHeight = heartFrame != nullptr ? heartFrame->contentSize().height : 0.0f;
    const float height = std::max(0.0f, headerBottom - statusBarHeight - frameHeight * 0.5f - kFooterAllowance -
                                            Game::SCREEN_SAFE_BOTTOM);
    const stage::Size inner = scrollView->innerContainerSize();
    scrollView->setAnchorPoint({0.5f, 0.0f});
    scrollView->setContentSize({Game::SCREEN_SIZE.width, height});
    scrollView->setInnerContainerSize({Game::SCREEN_SIZE.width, std::max(inner.height, height)});
    // The same bottom wherever the view comes back from: over the footer's
    // allowance above the safe bottom, on every screen shape.
    scrollView->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + kFooterAllowance);
}

float TalkLayer::timelineInnerHeight(bool pending, float extra) const {
    messageManager& m = *manager;
    float inner = extra + kMessagePitch * static_cast<float>(m.questionNumber) + kTopMargin;
    if (pending) inner += kRowPitch;
    const int firstMailAt = std::atoi(m.getMData("No").c_str());
    if (firstMailAt > 0 && m.questionNumber >= firstMailAt && m.mailFlag) inner += kMailHeight;
    if (mail2Shown) inner += kMailHeight;
    if (mail3Shown) inner += kMailHeight;
    inner = std::max(inner, scrollView->contentSize().height);
    const int items = 2 * m.questionNumber + (pending ? 1 : 0);
    // With no rows the frame takes the first row, inside the view.
    if (m.isEnd && items > 0) inner += kEndingHeight;
    return inner;
}

void TalkLayer::fillMailRows(TimelinePass& pass) const {
    messageManager& m = *manager;
    const bool multi = contactTag - 1 == kMultiMailContact;
    pass.mailItems[0] = 2 * std::atoi(m.getMData("No").c_str()) - 1;
    pass.mailItems[1] = multi ? 2 * std::atoi(m.getMData("No2").c_str()) - 1 : -2;
    pass.mailItems[2] = multi ? 2 * std::atoi(m.getMData("No3").c_str()) - 1 : -2;
    pass.mailDrawn[0] = m.mailFlag;
    pass.mailDrawn[1] = mail2Shown;
    pass.mailDrawn[2] = mail3Shown;
}

void TalkLayer::layoutTimeline() {
    for (int passes = 0; passes < 2; ++passes) {
        scrollView->removeAllItems();
        messageManager& m = *manager;
        TimelinePass pass;
        pass.pending = m.messageReady() && !m.isAnswered;
        if (pass.pending) questionShown = true;
        pass.items = 2 * m.questionNumber + (pass.pending ? 1 : 0);
        pass.innerHeight = timelineInnerHeight(pass.pending, static_cast<float>(lastExtraHeight));
        scrollView->setInnerContainerSize({Game::SCREEN_SIZE.width, pass.innerHeight});

        extraHeight = 0;
        pass.chars = bubble::charsPerLine(localised("TEXT_FILE"), kTimelineTextSize, {340.0f, 157.0f});
        // The second pass is the last one whatever it finds: the first already
        // knew every bubble's height.
        pass.finalPass = passes == 1;
        fillMailRows(pass);
        // An ended story shows its ending frame even with no row to follow
        // (ended before its first message): it is the only way to retry.
        if (m.isEnd && pass.items == 0) addEndingFrame(pass, pass.rowY(0));
        for (int i = 0; i < pass.items; ++i) {
            if (!addTimelineItem(pass, i)) break;
        }
        timelineMark.pass = pass;
        if (extraHeight == lastExtraHeight || pass.finalPass) break;
        lastExtraHeight = extraHeight;
    }
    timelineMark.valid = true;
    timelineMark.question = manager->questionNumber;
    timelineMark.language = game->selectLanguage;
    timelineMark.font = localised("TEXT_FILE");
    timelineMark.viewHeight = scrollView->contentSize().height;
    // Drawn once: the next rebuild shows the answer without it.
    heartEffect = 0;
}

bool TalkLayer::addTimelineItem(TimelinePass& pass, int i) {
    messageManager& m = *manager;
    const float itemRow = pass.rowY(i);
    if (i % 2 == 0) {
        addContactMessage(pass, i, i / 2);
    } else {
        addPlayerAnswer(pass, i, (i - 1) / 2);
    }
    if (i == pass.items - 1 && m.isEnd) {
        addEndingFrame(pass, pass.rowY(i + 1));
        return false;
    }
    for (int tag = 0; tag < 3; ++tag) {
        if (pass.mailItems[tag] == i && pass.mailDrawn[tag]) {
            addMailNotice(pass, tag, itemRow);
            pass.mailOffset += kMailOffset;
        }
    }
    // Below a mail that came after the newest answer, not under it.
    const bool newestAnswer = i % 2 == 1 && (i - 1) / 2 == m.questionNumber - 1;
    if (newestAnswer && m.motion <= 20 && !m.isEnd && (pass.pending || m.answerRead)) {
        addRecoveryOffer(pass, pass.rowY(i + 1));
    }
    return true;
}

bool TalkLayer::appendAnswer() {
    messageManager& m = *manager;
    const TimelineMark& last = timelineMark;
    const bool pending = m.messageReady() && !m.isAnswered;
    // Rows can only be added after a timeline that showed the question now
    // answered, with nothing above them changed: an offer under the last
    // answer, a mail that came, an ending or another language all rebuild.
    if (!last.valid || scrollView == nullptr || pending || m.isEnd || !last.pass.pending || last.pass.offerShown ||
        m.questionNumber != last.question + 1 || last.pass.items + 1 != 2 * m.questionNumber ||
        last.language != game->selectLanguage || last.viewHeight != scrollView->contentSize().height ||
        last.font != localised("TEXT_FILE"))
        return false;
    TimelinePass pass = last.pass;
    fillMailRows(pass);
    for (int tag = 0; tag < 3; ++tag) {
        if (pass.mailItems[tag] != last.pass.mailItems[tag] || pass.mailDrawn[tag] != last.pass.mailDrawn[tag])
            return false;
    }
    pass.pending = false;
    pass.finalPass = true;
    pass.items = 2 * m.questionNumber;
    // A rebuild would have dropped an earlier answer's effect still playing.
    scrollView->innerContainer()->removeChildByName("talkHeartEffect");
    for (int i = last.pass.items; i < pass.items; ++i) addTimelineItem(pass, i);
    // Rows hang from the top of the inner container: all of them move with its height.
    const float inner = timelineInnerHeight(false, static_cast<float>(extraHeight));
    const float delta = inner - pass.innerHeight;
    for (stage::Node* child : scrollView->innerContainer()->children())
        child->setPositionY(child->position().y + delta);
    pass.innerHeight = inner;
    scrollView->setInnerContainerSize({Game::SCREEN_SIZE.width, inner});
    lastExtraHeight = extraHeight;
    timelineMark.pass = pass;
    timelineMark.question = m.questionNumber;
    heartEffect = 0;
    return true;
}

// One bubble with its text: the text's line count picks the picture, three
// lines and more move it down and grow the timeline, one line narrows it
// (except in English). `edge` is the x its visible side keeps: the left edge
// for the contact, the right edge for the player.
TalkLayer::Bubble TalkLayer::addBubble(TimelinePass& pass, int item, const std::string& value, float boxHeight,
                                       bool player, float edge) {
    Bubble out;
    const float rowY = pass.rowY(item);
    out.label = measuredText(value, boxHeight);
    const int lines = std::max(1, out.label->lineCount());
    bool smaller = false;
    out.balloon = bubblePicture(player, lines, smaller);
    out.size = out.balloon->contentSize();
    // A longer text than the largest picture holds: that picture, stretched
    // to the text (the story check reports such a text).
    const float textHeight = out.label->renderedSize().height + kBubbleMargin;
    if (smaller && out.size.height > 0.0f && textHeight > out.size.height) {
        out.balloon->setScaleY(textHeight / out.size.height);
        out.size.height = textHeight;
    }
    float down = 0.0f;
    if (lines >= 3) {
        down = 20.0f * static_cast<float>(lines) - 40.0f;
        extraHeight += static_cast<int>(2.0f * down);
        pass.shift += 2.0f * down;
    }
    if (lines == 1 && game->selectLanguage != languages::kEnglish) {
        const float ratio = bubble::narrowRatio(value, pass.chars);
        if (ratio < 1.0f) {
            out.balloon->setScaleX(ratio);
            out.narrowing = out.size.width * (1.0f - ratio);
        }
    }
    const float half = (out.size.width - out.narrowing) * 0.5f;
    out.balloon->setName("talkBubble" + std::to_string(item));
    out.balloon->setPosition(player ? edge - half : edge + half, rowY - down);
    scrollView->addChild(out.balloon, kTimelineItemZ);

    out.label->setName("talkText" + std::to_string(item));
    // Without any picture the text keeps the column it was measured in: a
    // width of 0 would mean one unwrapped line.
    const float textWidth = out.size.width > 0.0f ? out.size.width - 40.0f : kBubbleColumn;
    out.label->setDimensions({std::max(1.0f, textWidth), out.size.height});
    out.label->setColor(kTextColor);
    out.label->setLineSpacing(-5.0f);
    out.label->setAlignment(stage::TextHAlign::Left, stage::TextVAlign::Center);
    // A larger text size keeps the bubble's picture: the same lines, inside what shows of it.
    layout::growText(out.label, kTimelineTextSize,
                     {std::max(1.0f, textWidth - out.narrowing), out.size.height - kBubbleMargin}, lines);
    out.label->setPosition(out.balloon->position() +
                           stage::Vec2(out.narrowing * 0.5f + (player ? -5.0f : 5.0f), -4.0f));
    scrollView->addChild(out.label, kTimelineItemZ);
    return out;
}

// The bubble picture for a text of `lines` lines: the picture of that many
// lines, else the largest one there is below it (logged once per count).
stage::Sprite* TalkLayer::bubblePicture(bool player, int lines, bool& smaller) {
    const char* pattern = player ? "TL/tl_fukidashi_player_%d.png" : "TL/tl_fukidashi_%d.png";
    auto* balloon = stage::make<stage::Sprite>(numbered(pattern, lines));
    int shown = lines;
    if (balloon->contentSize().width <= 0.0f) {
        while (shown > 1 && !stage::FileLookup::exists(numbered(pattern, shown))) --shown;
        balloon->setImage(numbered(pattern, shown));
    }
    smaller = shown != lines;
    if (smaller) {
        static std::set<std::string> reported;
        if (reported.insert(numbered(pattern, lines)).second) {
            stage::log("TalkLayer: no %s, a text of %d lines is shown in %s", numbered(pattern, lines).c_str(), lines,
                       numbered(pattern, shown).c_str());
        }
    }
    return balloon;
}

void TalkLayer::addContactMessage(TimelinePass& pass, int item, int message) {
    messageManager& m = *manager;
    const float rowY = pass.rowY(item);
    const char* letter = conversation::playerLetter(game->gender);
    char iconFile[64];
    std::snprintf(iconFile, sizeof iconFile, "talk/talk_icon/talk_icon_%s_%02d.png", letter, contactTag);
    SmartButton* icon = SmartButton::create(iconFile);
    icon->setName(kIconNamePrefix + std::to_string(item));
    icon->setClickListener([this](stage::Ref* sender) { iconBtnCallback(sender); });
    const stage::Size iconSize = icon->contentSize();
    icon->setPosition(iconSize.width * 0.5f + 10.0f, rowY);
    scrollView->addChild(icon, kTimelineItemZ);

    const Bubble b = addBubble(pass, item, m.getQ(message), 1000.0f, false,
                               icon->position().x + iconSize.width * 0.5f + 10.0f);
    const stage::Vec2 at = b.balloon->position();

    stage::Label* time = smallLabel(bubble::clockText(m.getQTime(message)));
    time->setName("talkTime" + std::to_string(item));
    time->setAnchorPoint({0.0f, 0.5f});
    time->setPosition(at.x + (b.size.width - b.narrowing) * 0.5f, at.y);
    scrollView->addChild(time, kTimelineItemZ);

    stage::Label* name = smallLabel(contactName);
    name->setName("talkSender" + std::to_string(item));
    name->setAnchorPoint({0.0f, 1.0f});
    name->setPosition(icon->position().x + iconSize.width * 0.5f + 30.0f, at.y + b.size.height * 0.5f + 20.0f);
    scrollView->addChild(name, kTimelineItemZ);

    stage::describe(b.balloon, stage::SemanticRole::Text,
                    reader::contactMessage(contactName, time->string(), b.label->string()));
    stage::describe(icon, stage::SemanticRole::Button, contactName + ", " + localText("READER_PROFILE"));
    for (stage::Node* part : {static_cast<stage::Node*>(b.label), static_cast<stage::Node*>(time),
                              static_cast<stage::Node*>(name)})
        stage::hideFromReader(part);
}

void TalkLayer::addPlayerAnswer(TimelinePass& pass, int item, int message) {
    messageManager& m = *manager;
    const bool newest = message == m.questionNumber - 1;
    const Bubble b = addBubble(pass, item, m.getA(message + 3), 400.0f, true, Game::SCREEN_SIZE.width - 10.0f);
    const stage::Vec2 at = b.balloon->position();

    stage::Label* time = smallLabel(bubble::clockText(m.getATime(message)));
    time->setName("talkTime" + std::to_string(item));
    time->setAnchorPoint({1.0f, 0.5f});
    time->setPosition(at.x - (b.size.width - b.narrowing) * 0.5f - 10.0f, at.y);
    scrollView->addChild(time, kTimelineItemZ);

    const bool read = !newest || m.answerRead || pass.pending;
    stage::describe(b.balloon, stage::SemanticRole::Text, reader::playerAnswer(read, time->string(), b.label->string()));
    stage::hideFromReader(b.label);
    stage::hideFromReader(time);
    if (read) {
        time->setPositionY(time->position().y - 5.0f);
        time->setAnchorPoint({1.0f, 1.0f});
        auto* mark = stage::make<stage::Sprite>(localised("TL/txt_Already_read.png"));
        mark->setName("talkReadMark" + std::to_string(item));
        mark->setPosition(time->position() + stage::Vec2(-35.5f, 15.0f));
        scrollView->addChild(mark, kTimelineItemZ);
    }
    if (!newest) return;
    // A first pass that is followed by a second loses its effect with its other nodes.
    if (heartEffect == 1 || heartEffect == 2) addHeartEffect(at.y);
}

void TalkLayer::addHeartEffect(float y) {
    const char* pattern = heartEffect == 2 ? "TL/hart_p_EF_%d.png" : "TL/hart_m_EF_%d.png";
    auto* effect = stage::make<stage::Sprite>(numbered(pattern, 1));
    effect->setName("talkHeartEffect");
    effect->setPosition(Game::SCREEN_SIZE.width - 10.0f - effect->contentSize().width * 0.5f, y);
    stage::Animation frames;
    for (int i = 1; i <= 3; ++i) frames.frames.push_back(numbered(pattern, i));
    frames.delayPerFrame = 0.35f;
    effect->runAction(stage::sequence(stage::make<stage::Animate>(frames), stage::make<stage::FadeOut>(0.5f),
                                      stage::make<stage::RemoveSelf>()));
    scrollView->addChild(effect, kEffectZ);
}

void TalkLayer::addRecoveryOffer(TimelinePass& pass, float rowY) {
    char iconFile[64];
    std::snprintf(iconFile, sizeof iconFile, "talk/talk_icon/talk_icon_%s_%02d.png",
                  conversation::playerLetter(game->gender), contactTag);
    auto* icon = stage::make<stage::Sprite>(iconFile);
    icon->setName("talkVideoIcon");
    const stage::Size iconSize = icon->contentSize();
    icon->setPosition(iconSize.width * 0.5f + 10.0f, rowY);
    scrollView->addChild(icon, kTimelineItemZ);

    SmartButton* frame = SmartButton::create("TL/frame_tl_movie.png");
    frame->setName(kVideoOfferName);
    frame->setClickListener([this](stage::Ref* sender) { videoBtnCallback(sender); });
    const stage::Size frameSize = frame->contentSize();
    frame->setPosition(icon->position().x + frameSize.width * 0.5f + 10.0f + iconSize.width * 0.5f, rowY - 35.0f);
    scrollView->addChild(frame, kTimelineItemZ);
    stage::describe(frame, stage::SemanticRole::Button, localText("READER_WATCH_VIDEO"));

    auto* movie = stage::make<stage::Sprite>(localised("TL/btn_tl_movie.png"));
    movie->setName("talkVideoButton");
    movie->setPosition(frame->position().x, frame->position().y - frameSize.height * 0.5f + 40.0f);
    scrollView->addChild(movie, kTimelineItemZ);

    extraHeight += static_cast<int>(kOfferHeight);
    pass.shift += kOfferHeight;
    pass.offerShown = true;
}

void TalkLayer::addMailNotice(TimelinePass&, int tag, float rowY) {
    messageManager& m = *manager;
    static const char* const iconKeys[3] = {"Icon", "Icon2", "Icon3"};
    static const char* const nameKeys[3] = {"Name", "Name2", "Name3"};
    SmartButton* frame = SmartButton::create("mail/tl_mail_get_frame.png");
    frame->setName(kMailNoticePrefix + std::to_string(tag));
    frame->setTag(tag);
    frame->setClickListener([this, tag](stage::Ref* sender) { mailBtnCallback(sender, tag); });
    frame->setPosition(Game::SCREEN_CENTER.x, rowY - 180.0f);
    scrollView->addChild(frame, kTimelineItemZ);
    const stage::Size frameSize = frame->contentSize();

    char iconFile[64];
    std::snprintf(iconFile, sizeof iconFile, "mail/tl_mail_icon_%s_%s.png", conversation::playerLetter(game->gender),
                  m.getMData(iconKeys[tag]).c_str());
    auto* icon = stage::make<stage::Sprite>(iconFile);
    const float iconWidth = icon->contentSize().width;
    icon->setPosition(frame->position().x - frameSize.width * 0.5f + 20.0f + iconWidth * 0.5f, frame->position().y);
    scrollView->addChild(icon, kTimelineItemZ);

    auto* sender = stage::make<stage::Label>(m.getMData(nameKeys[tag]) + localText("RECEIVE_MSG"),
                                             localised("TEXT_FILE"), kNoticeTextSize);
    sender->setName("mailNoticeText" + std::to_string(tag));
    sender->setColor(kTextColor);
    sender->setAnchorPoint({0.5f, 0.0f});
    sender->setPosition(frame->position().x + iconWidth * 0.5f, frame->position().y);
    scrollView->addChild(sender, kTimelineItemZ);

    auto* check = stage::make<stage::Label>(localText("CHECK_TAG"), localised("TEXT_FILE"), kNoticeTextSize);
    check->setColor(kTextColor);
    check->setPosition(frame->position().x + frameSize.width * 0.5f - 30.0f,
                       frame->position().y - frameSize.height * 0.5f + 30.0f);
    scrollView->addChild(check, kTimelineItemZ);
    stage::describe(frame, stage::SemanticRole::Button, sender->string() + ", " + check->string());
    stage::hideFromReader(sender);
    stage::hideFromReader(check);
}

void TalkLayer::addEndingFrame(TimelinePass&, float rowY) {
    messageManager& m = *manager;
    const bool good = m.motion >= 80;
    // The ending texts follow the contacts' letter, not the player's.
    const std::string letter = conversation::scriptLetter(game->gender);
    SmartButton* frame = SmartButton::create(good ? "TL/clear_frame.png" : "TL/end_frame.png");
    frame->setName(kEndFrameName);
    const int tag = good ? 0 : 1;
    frame->setTag(tag);
    frame->setClickListener([this, tag](stage::Ref* sender) { endBtnCallback(sender, tag); });
    const stage::Size size = frame->contentSize();
    frame->setPosition(Game::SCREEN_CENTER.x, rowY - size.height * 0.5f);
    scrollView->addChild(frame, kTimelineItemZ);
    const stage::Vec2 center = frame->position();
    const std::string font = localised("TEXT_FILE");
    if (good) {
        auto* gift = stage::make<stage::Label>(contactName + localText("GET_GIFT_MSG"), font, 20.0f);
        gift->setName("talkEndText");
        gift->setColor(kTextColor);
        gift->setAnchorPoint({0.5f, 1.0f});
        gift->setPosition(center.x, center.y - size.height * 0.25f);
        scrollView->addChild(gift, kTimelineItemZ);
        // The ending is a dialog for the reader, so it takes the focus when it appears.
        stage::describe(frame, stage::SemanticRole::Dialog, gift->string());
        stage::hideFromReader(gift);
        return;
    }
    auto* bad = stage::make<stage::Label>(localText(("BAD_END_" + letter + "_MSG").c_str()), font, 25.0f);
    bad->setName("talkEndText");
    bad->setColor(kTextColor);
    bad->setAnchorPoint({0.5f, 1.0f});
    bad->setPosition(center.x, center.y + 50.0f);
    scrollView->addChild(bad, kTimelineItemZ);
    auto* retry = stage::make<stage::Label>(localText(("RETRY_" + letter + "_MSG").c_str()), font, 20.0f);
    retry->setName("talkRetryText");
    retry->setColor(kTextColor);
    retry->setAnchorPoint({0.5f, 1.0f});
    retry->setPosition(center.x, center.y - size.height * 0.25f);
    scrollView->addChild(retry, kTimelineItemZ);
    stage::describe(frame, stage::SemanticRole::Dialog, bad->string() + " " + retry->string());
    stage::hideFromReader(bad);
    stage::hideFromReader(retry);
}
