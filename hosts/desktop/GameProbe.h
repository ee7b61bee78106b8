#pragma once
#include <string>
#include <vector>

class GameScene;
class messageManager;

namespace stage {
class Node;
}

// What the host's clock steps and window title read from the running game.
namespace desktop {

/// The main scene in the shown scene, or null (splash, first run).
GameScene* mainSceneIn(stage::Node* shownScene);

/// The conversations a clock step watches: the open one, or with none open
/// every unlocked contact's.
std::vector<messageManager*> watchedConversations(stage::Node* shownScene);

/// A question waits for an answer in one of the watched conversations.
bool questionPending(stage::Node* shownScene);
/// One of the watched conversations has reached its ending.
bool storyEnded(stage::Node* shownScene);
/// The unlocked conversation of contact number `contact`, with its talk-list
/// row (from 1) in `row`; null while that contact is locked or off the main scene.
messageManager* conversationOf(stage::Node* shownScene, int contact, int* row);
/// The screen slot showing the pending message's answer of that place in the
/// story (0 kind, 1 bad, 2 neutral).
int slotShowing(const messageManager& conversation, int storyAnswer);

/// A text that changes whenever a contact joins or delivers something.
std::string deliveryMark(stage::Node* shownScene);

}  // namespace desktop
