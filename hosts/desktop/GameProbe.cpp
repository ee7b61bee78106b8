#include "GameProbe.h"

#include "conversation/messageManager.h"
#include "screens/GameScene.h"
#include "screens/TalkLayer.h"
#include "stage/Node.h"

namespace desktop {

GameScene* mainSceneIn(stage::Node* shownScene) {
    if (!shownScene) return nullptr;
    for (stage::Node* child : shownScene->children())
        if (auto* scene = dynamic_cast<GameScene*>(child)) return scene;
    return nullptr;
}

std::vector<messageManager*> watchedConversations(stage::Node* shownScene) {
    std::vector<messageManager*> watched;
    GameScene* scene = mainSceneIn(shownScene);
    if (!scene) return watched;
    if (scene->talkOpen && scene->talkLayer && scene->talkLayer->manager) return {scene->talkLayer->manager};
    for (const auto& manager : scene->managers)
        if (manager) watched.push_back(manager.get());
    return watched;
}

bool questionPending(stage::Node* shownScene) {
    for (messageManager* m : watchedConversations(shownScene))
        if (m->questionPending()) return true;
    return false;
}

bool storyEnded(stage::Node* shownScene) {
    for (messageManager* m : watchedConversations(shownScene))
        if (m->isEnd) return true;
    return false;
}

messageManager* conversationOf(stage::Node* shownScene, int contact, int* row) {
    GameScene* scene = mainSceneIn(shownScene);
    if (!scene) return nullptr;
    for (size_t position = 0; position < scene->managers.size(); ++position) {
        messageManager* m = scene->managers[position].get();
        if (m && m->contactNo == contact) {
            *row = static_cast<int>(position) + 1;
            return m;
        }
    }
    return nullptr;
}

int slotShowing(const messageManager& conversation, int storyAnswer) {
    for (int slot = 0; slot < static_cast<int>(conversation.answerOrder.size()); ++slot)
        if (conversation.answerOrder[static_cast<size_t>(slot)] == storyAnswer) return slot;
    return storyAnswer;
}

std::string deliveryMark(stage::Node* shownScene) {
    std::string mark;
    for (messageManager* m : watchedConversations(shownScene))
        mark += std::to_string(m->contactNo) + ":" + std::to_string(m->questionNumber) + (m->isAnswered ? "a" : "-") +
                (m->messageReadyFlag ? "q" : "-") + (m->isEnd ? "e" : "-") + (m->mailFlag ? "m" : "-") + " ";
    return mark;
}

}  // namespace desktop
