#include "ScriptPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DataFolder.h"
#include "GameProbe.h"
#include "HostLog.h"
#include "conversation/messageManager.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/NodeTree.h"
#include "stage/Semantics.h"
#include "stage/Node.h"
#include "stage/Touch.h"

namespace desktop {
namespace {

// Node names of the conversation screen.
constexpr const char* kMessageButton = "talkMessageButton";
constexpr const char* kBackButton = "talkBackButton";
constexpr const char* kAnswerPrefix = "talkAnswer";
// How long the chooser may take to come to rest, and an answer to be taken.
constexpr int kSettleFrames = 120;
// The furthest "jump next" looks ahead.
constexpr double kNextDeliveryBound = 24 * 3600.0;

stage::Scene* shown() { return stage::Director::instance().shownScene(); }

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool shownOnScreen(const stage::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

stage::Vec2 centreOf(const stage::Node* node) {
    const stage::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// A touch at a design point, refused outside the visible screen; `taken`
// says whether something on screen took it.
// The item a script names as a screen reader user would find it: a number is
// its id (#12 in the listing), else its label, whole or from its start, first
// in reading order.
const stage::SemanticItem* itemNamed(const std::vector<stage::SemanticItem>& items, const std::string& target) {
    if (target.find_first_not_of("0123456789") == std::string::npos) {
        const int id = std::atoi(target.c_str());
        for (const stage::SemanticItem& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }
    for (const stage::SemanticItem& item : items)
        if (item.label == target) return &item;
    for (const stage::SemanticItem& item : items)
        if (item.label.compare(0, target.size(), target) == 0) return &item;
    return nullptr;
}

bool tapAt(stage::Vec2 point, std::string* error, bool* taken = nullptr) {
    stage::Director& director = stage::Director::instance();
    const stage::Vec2 origin = director.visibleOrigin();
    const stage::Size size = director.visibleSize();
    if (point.x < origin.x || point.y < origin.y || point.x > origin.x + size.width || point.y > origin.y + size.height) {
        *error = "tap " + number(point.x) + " " + number(point.y) + " is outside the screen (x " + number(origin.x) +
                 " to " + number(origin.x + size.width) + ", y " + number(origin.y) + " to " +
                 number(origin.y + size.height) + ")";
        return false;
    }
    const bool began = director.dispatchTouch(stage::TouchPhase::Began, point);
    director.dispatchTouch(stage::TouchPhase::Ended, point);
    if (taken) *taken = began;
    return true;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::string name, std::vector<ScriptStep> steps, ScriptServices services)
    : name_(std::move(name)), steps_(std::move(steps)), services_(std::move(services)) {}

long ScriptPlayer::framesFor(double seconds) {
    // The small allowance keeps 0.5 s at 30 frames despite rounding.
    return seconds <= 0 ? 0 : static_cast<long>(std::ceil(seconds / kFrameSeconds - 1e-6));
}

bool ScriptPlayer::runDueSteps() {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    while (next_ < steps_.size()) {
        const ScriptStep& step = steps_[next_++];
        std::string error;
        if (!run(step, &error)) {
            hostLine(LogLevel::Error, name_ + ": line " + std::to_string(step.line) + ": " + error);
            return false;
        }
        if (step.kind == ScriptStep::Kind::Wait && step.seconds > 0) {
            waitFrames_ = framesFor(step.seconds) - 1;  // this call's frame is the first
            return true;
        }
    }
    return true;
}

bool ScriptPlayer::run(const ScriptStep& step, std::string* error) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::Wait:
            return true;
        case Kind::Tap:
            return tapAt({step.x, step.y}, error);
        case Kind::TapNode:
            return tapNode(step.text, error);
        case Kind::Type:
            if (stage::TextInput::insertText(step.text)) return true;
            *error = "no text box has the focus";
            return false;
        case Kind::Answer:
            return answer(step, error);
        case Kind::Start:
            return start(step.contact, step.message, error);
        case Kind::ExpectNode:
        case Kind::ExpectText:
        case Kind::ExpectStore:
            return expect(step, error);
        case Kind::Back:
            if (!stage::findByName(shown(), kBackButton)) {
                *error = "no conversation is open";
                return false;
            }
            return tapNode(kBackButton, error);
        case Kind::UntilQuestion:
            if (moveClockUntil([] { return questionPending(shown()); }, step.seconds, services_.frame)) return true;
            *error = "no question came within " + number(step.seconds) + " seconds";
            return false;
        case Kind::UntilEnd:
            if (moveClockUntil([] { return storyEnded(shown()); }, step.seconds, services_.frame)) return true;
            *error = "the story did not end within " + number(step.seconds) + " seconds";
            return false;
        case Kind::Jump: {
            if (step.seconds > 0) {
                moveClock(step.seconds, services_.frame);
                return true;
            }
            const std::string before = deliveryMark(shown());
            if (moveClockUntil([&] { return deliveryMark(shown()) != before; }, kNextDeliveryBound, services_.frame))
                return true;
            *error = "nothing was delivered within a day";
            return false;
        }
        case Kind::Shot:
            if (services_.shot(step.text)) return true;
            *error = "could not write " + step.text;
            return false;
        case Kind::Tree: {
            const std::string tree = stage::dumpTree(shown());
            hostOutput(tree.empty() ? "(no scene)\n" : tree);
            return true;
        }
        case Kind::DumpStore:
            hostOutput(storeListing());
            return true;
        case Kind::Semantics: {
            const std::vector<stage::SemanticItem> items = stage::semanticItems();
            std::string text = items.empty() ? "(nothing to read)\n" : stage::describeSemantics(items);
            if (stage::semanticFocus() != 0) text += "focus #" + std::to_string(stage::semanticFocus()) + "\n";
            hostOutput(text);
            return true;
        }
        case Kind::Activate:
        case Kind::ScrollForward:
        case Kind::ScrollBack:
            return readerAction(step, error);
    }
    return true;
}

// The first node of that name that is on screen; a hidden one is no node a
// step may use.
stage::Node* ScriptPlayer::shownNamed(const std::string& name, std::string* error) {
    const std::vector<stage::Node*> named =
        stage::findAll(shown(), [&](stage::Node* node) { return node->name() == name; });
    if (named.empty()) {
        *error = "no node named \"" + name + "\" in the running scene";
        return nullptr;
    }
    for (stage::Node* candidate : named)
        if (shownOnScreen(candidate)) return candidate;
    *error = "the node named \"" + name + "\" is hidden";
    return nullptr;
}

// A touch nobody takes (a scene in transition) is a failure: the step would
// do nothing and the script would go on as if it had.
bool ScriptPlayer::tapNode(const std::string& name, std::string* error) {
    stage::Node* node = shownNamed(name, error);
    if (!node) return false;
    bool taken = false;
    if (!tapAt(centreOf(node), error, &taken)) return false;
    if (!taken) {
        *error = "nothing took the tap on \"" + name + "\"";
        return false;
    }
    return true;
}

// The first shown node of that name once it is where it was a frame before,
// frames running until then; null when it is not at rest within kSettleFrames.
stage::Node* ScriptPlayer::restingNode(const std::string& name) {
    stage::Vec2 last{-1e9f, -1e9f};
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        services_.frame();
        stage::Node* found = stage::findByName(shown(), name);
        if (!found || !shownOnScreen(found)) continue;
        const stage::Vec2 at = centreOf(found);
        if (at.x == last.x && at.y == last.y) return found;
        last = at;
    }
    return nullptr;
}

// Opens the chooser with the message button, lets it come to rest and taps
// the answer in the slot (or the slot showing the answer of that effect); the
// answer must then be taken.
bool ScriptPlayer::answer(const ScriptStep& step, std::string* error) {
    if (!stage::findByName(shown(), kMessageButton)) {
        *error = "no conversation is open (tap-node talkRow1 opens the first)";
        return false;
    }
    if (!questionPending(shown())) {
        *error = "no question is pending (until-question moves the clock on to the next)";
        return false;
    }
    int slot = step.slot;
    if (step.effect != ScriptStep::Effect::BySlot) {
        const std::vector<messageManager*> open = watchedConversations(shown());
        slot = slotShowing(*open.front(), static_cast<int>(step.effect));
    }
    // A conversation just opened is still sliding in: its button is tapped once it is at rest.
    if (!restingNode(kMessageButton)) {
        *error = std::string("the message button (") + kMessageButton + ") did not come to rest";
        return false;
    }
    if (!tapNode(kMessageButton, error)) return false;
    const std::string answerName = kAnswerPrefix + std::to_string(slot);
    stage::Node* button = restingNode(answerName);
    if (!button) {
        *error = "the chooser did not show " + answerName;
        return false;
    }
    const std::string before = deliveryMark(shown());
    if (!tapAt(centreOf(button), error)) return false;
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        if (deliveryMark(shown()) != before) return true;
        services_.frame();
    }
    *error = "the answer in slot " + std::to_string(slot) + " was not taken";
    return false;
}

// An action by item id, as a screen reader sends it; the step prints what was acted on.
bool ScriptPlayer::readerAction(const ScriptStep& step, std::string* error) {
    const std::vector<stage::SemanticItem> items = stage::semanticItems();
    const stage::SemanticItem* item = itemNamed(items, step.text);
    if (!item) {
        *error = "no visible item is \"" + step.text + "\" (the semantics step lists them)";
        return false;
    }
    using Kind = ScriptStep::Kind;
    const stage::SemanticAction action = step.kind == Kind::Activate        ? stage::kActivate
                                         : step.kind == Kind::ScrollForward ? stage::kScrollForward
                                                                            : stage::kScrollBackward;
    const std::string what = "#" + std::to_string(item->id) + " " + stage::roleName(item->role) + " \"" +
                             item->label + "\"";
    if (!stage::performSemanticAction(item->id, action)) {
        *error = "item " + what + " did not take the action";
        return false;
    }
    const char* verb = step.kind == Kind::Activate ? "activated" : "scrolled";
    hostOutput(std::string(verb) + " " + what + "\n");
    return true;
}

}  // namespace desktop
