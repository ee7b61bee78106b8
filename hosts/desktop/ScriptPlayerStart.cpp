// The script step that puts a story at a point: the contact's story is played
// with the kind answers, as a player would have, until the message asked for
// waits for an answer; then its conversation opens.
#include "GameProbe.h"
#include "ScriptPlayer.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "screens/GameScene.h"
#include "stage/Director.h"

namespace desktop {
namespace {

// How long a contact may take to unlock, and one message to come.
constexpr double kStartUnlockBound = 30 * 24 * 3600.0;
constexpr double kStartMessageBound = 3 * 24 * 3600.0;
// Frames for the conversation screen to slide in or out.
constexpr int kStartSlideFrames = 60;
// The answer that raises affection, by its place in the story.
constexpr int kKindAnswer = 0;

stage::Scene* sceneOnScreen() { return stage::Director::instance().shownScene(); }

}  // namespace

bool ScriptPlayer::start(int contact, int message, std::string* error) {
    GameScene* main = mainSceneIn(sceneOnScreen());
    if (!main) {
        *error = "start needs the main scene (after the first run)";
        return false;
    }
    // An open conversation shows the story's state; it is closed while the story moves.
    if (main->talkOpen) {
        if (!tapNode("talkBackButton", error)) return false;
        for (int frame = 0; frame < kStartSlideFrames && main->talkOpen; ++frame) services_.frame();
        if (main->talkOpen) {
            *error = "the open conversation did not close";
            return false;
        }
    }
    int row = 0;
    auto conversation = [&] { return conversationOf(sceneOnScreen(), contact, &row); };
    if (!moveClockUntil([&] { return conversation() != nullptr; }, kStartUnlockBound, services_.frame)) {
        *error = "contact " + std::to_string(contact) + " did not unlock within 30 days";
        return false;
    }
    messageManager* m = conversation();
    const int length = m->questionCounts[static_cast<size_t>(contact)];
    if (message >= length) {
        *error = "contact " + std::to_string(contact) + "'s story has " + std::to_string(length) + " messages (0 to " +
                 std::to_string(length - 1) + ")";
        return false;
    }
    if (m->isEnd || m->questionNumber > message) m->retry();

    for (int played = 0; played <= conversation::kMaxQuestions; ++played) {
        // A mail on the way is read as soon as it comes, as a player would.
        const bool came = moveClockUntil(
            [&] {
                m->mailRead();
                return m->questionPending() || m->isEnd;
            },
            kStartMessageBound, services_.frame);
        if (!came) {
            *error = "message " + std::to_string(m->questionNumber) + " of contact " + std::to_string(contact) +
                     " did not come within 3 days";
            return false;
        }
        // The closing message takes no answer, but it is the message asked for.
        if (m->questionNumber == message && (m->questionPending() || m->isEnd)) break;
        if (m->isEnd) {
            *error = "the story ended at message " + std::to_string(m->questionNumber) + " before message " +
                     std::to_string(message);
            return false;
        }
        m->playerAnswer(slotShowing(*m, kKindAnswer));
    }

    main = mainSceneIn(sceneOnScreen());
    main->talkBtnCallback(nullptr, row);
    for (int frame = 0; frame < kStartSlideFrames; ++frame) services_.frame();
    if (!main->talkOpen) {
        *error = "the conversation of contact " + std::to_string(contact) + " did not open";
        return false;
    }
    return true;
}

}  // namespace desktop
