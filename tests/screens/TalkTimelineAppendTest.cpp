// An answer adds its rows to the timeline instead of laying it out again.
// Whole stories are played on a 1080x2340 screen with a notch band; after
// every answer the timeline as the tap left it must equal, node for node,
// in what the reader reads and pixel for pixel, the timeline rebuilt from
// scratch at the same state.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "PictureDifference.h"
#include "Screenshot.h"
#include "TalkLayerSupport.h"
#include "conversation/messageManager.h"
#include "stage/Image.h"
#include "stage/Random.h"
#include "stage/Renderer.h"
#include "stage/View.h"

namespace talkscreen {
namespace {

// Every node under the timeline's inner container, one line each, in tree order.
void describeTree(const stage::Node* node, int depth, std::string& out) {
    char line[512];
    const stage::Vec2 at = node->position();
    const stage::Size size = node->contentSize();
    const stage::Vec2 anchor = node->anchorPoint();
    const stage::Color color = node->color();
    std::snprintf(line, sizeof line, "%*s%s '%s' z%d at %.3f,%.3f anchor %.2f,%.2f size %.3fx%.3f scale %.4f,%.4f %s a%d rgb%d,%d,%d",
                  depth * 2, "", node->className(), node->name().c_str(), node->localZOrder(), at.x, at.y, anchor.x,
                  anchor.y, size.width, size.height, node->scaleX(), node->scaleY(), node->isVisible() ? "shown" : "hidden",
                  node->opacity(), color.r, color.g, color.b);
    out += line;
    if (const auto* label = dynamic_cast<const stage::Label*>(node)) out += " \"" + label->string() + "\"";
    if (const auto* sprite = dynamic_cast<const stage::Sprite*>(node))
        out += " image " + std::to_string(sprite->image() != nullptr ? sprite->image()->serial() : 0);
    out += "\n";
    for (const stage::Node* child : node->children()) describeTree(child, depth + 1, out);
}

struct TimelineState {
    std::string tree;
    std::vector<std::string> reader;
    std::string picture;
};

TimelineState capture(TalkLayer& layer, const std::string& picture) {
    TimelineState state;
    const stage::Size inner = layer.scrollView->innerContainerSize();
    state.tree = "inner " + std::to_string(inner.width) + "x" + std::to_string(inner.height) + "\n";
    describeTree(layer.scrollView->innerContainer(), 0, state.tree);
    for (const stage::SemanticItem& item : stage::semanticItems())
        state.reader.push_back(std::string(stage::roleName(item.role)) + " \"" + item.label + "\"");
    const stage::Size frame = stage::View::current()->frameSize();
    stage::OffscreenRenderer renderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
    EXPECT_TRUE(renderer.isReady());
    renderer.renderScene(stage::Color(255, 255, 255));
    std::filesystem::create_directories(support::screenshotFolder());
    state.picture = support::screenshotFolder() + picture;
    EXPECT_TRUE(renderer.savePng(state.picture)) << state.picture;
    return state;
}

int slotFor(const messageManager& m, int answer) {
    for (int slot = 0; slot < 3; ++slot)
        if (m.answerOrder[slot] == answer) return slot;
    return 0;
}

struct Story {
    const char* name;
    int language;  // 0 Japanese, 3 English
    int position;  // unlock position of the contact played
    // The script answer (0 up, 1 down, 2 neutral) for each message.
    std::function<int(int question)> answer;
    // Answers played, or fewer when the story ends first.
    int answers;
    bool fromMailReadAtLowAffection = false;
};

const Story kStories[] = {
    {"English, up then neutral", 3, 0, [](int q) { return q < 3 ? 0 : 2; }, 40},
    // Narrowed one-line bubbles.
    {"Japanese, mixed", 0, 0, [](int q) { return q % 3; }, 40},
    // Low affection: the recovery offer under the answers.
    {"English, down to the end", 3, 0, [](int q) { return q < 2 ? 0 : 1; }, 40},
    // Its story then waits for the mail to be read.
    {"English, the contact with mail", 3, 2, [](int q) { return q < 4 ? 0 : 2; }, 10},
    // Contact 1 after its read mail at affection 20: the offer under a mail notice, then rows below both.
    {"English, below a mail and an offer", 3, 2, [](int q) { return q % 2 == 0 ? 0 : 2; }, 6, true},
};

class TalkTimelineAppendTest : public TalkLayerTest {};

TEST_F(TalkTimelineAppendTest, AnsweredTimelineEqualsOneRebuiltAtTheSameState) {
    support::HeadlessConfig config;
    config.frameSize = {1080, 2340};
    config.safeArea = stage::Rect(0, 40, 640, 1250);
    for (const Story& story : kStories) {
        SCOPED_TRACE(story.name);
        begin(config, story.language);
        stage::Random::seed(2026);
        if (story.fromMailReadAtLowAffection) storeMailReadAtLowAffection();
        TalkLayer& layer = openTalk(story.position, story.position + 1);
        messageManager& m = *layer.manager;
        int answers = 0;
        int appended = 0;
        bool offer = false, mail = false;
        while (answers < story.answers) {
            ASSERT_TRUE(untilQuestion()) << "after " << answers << " answers";
            if (m.isEnd) break;
            const int q = m.questionNumber;
            const stage::Node* firstRow = find("talkBubble0");
            const int motion = m.motion;
            offer = offer || find(TalkLayer::kVideoOfferName) != nullptr;
            ASSERT_TRUE(answerSlot(slotFor(m, story.answer(q)))) << "message " << q;
            ++answers;
            if (firstRow != nullptr && find("talkBubble0") == firstRow) ++appended;
            const TimelineState tapped = capture(layer, "timeline_appended.png");
            mail = mail || tapped.tree.find(TalkLayer::kMailNoticePrefix) != std::string::npos;

            // The same state laid out from the start, with the answer's heart effect.
            if (tapped.tree.find("'talkHeartEffect'") != std::string::npos) layer.heartEffect = m.motion >= motion ? 2 : 1;
            layer.setupScrollView(true);
            layer.scrollView->setInnerContainerPosition({0.0f, 0.0f});
            app().step(1, 0.0f);
            const TimelineState rebuilt = capture(layer, "timeline_rebuilt.png");
            ASSERT_EQ(tapped.tree, rebuilt.tree) << "after the answer to message " << q;
            EXPECT_EQ(tapped.reader, rebuilt.reader) << "after the answer to message " << q;
            EXPECT_EQ(support::meanPictureDifference(tapped.picture, rebuilt.picture), 0.0)
                << "after the answer to message " << q;
            app().run(2.0f);  // the heart animation has played
        }
        EXPECT_GE(answers, 5);
        // Most answers are appended; the first, and those under an offer, rebuild.
        EXPECT_GE(appended, answers / 2) << appended << " of " << answers;
        std::printf("%s: %d of %d answers appended%s%s\n", story.name, appended, answers, offer ? ", an offer" : "",
                    mail ? ", a mail" : "");
    }
}

}  // namespace
}  // namespace talkscreen
