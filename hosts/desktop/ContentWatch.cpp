#include "ContentWatch.h"

#include "HostLog.h"
#include "app/Game.h"
#include "screens/GameScene.h"
#include "screens/OpeningScene.h"
#include "screens/TalkLayer.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"
#include "stage/Image.h"
#include "stage/Scene.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

bool isLanguageFile(const fs::path& file) {
    return file.extension() == ".json" && file.filename().string().rfind("localized_", 0) == 0;
}

bool isPicture(const fs::path& file) {
    const std::string ending = file.extension().string();
    return ending == ".png" || ending == ".jpg" || ending == ".jpeg" || ending == ".bmp";
}

template <typename T>
T* layerIn(stage::Node* scene) {
    if (!scene) return nullptr;
    for (stage::Node* child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

}  // namespace

ContentWatch::ContentWatch(const std::string& resourceRoot, int pictureEvery)
    : root_(resourceRoot), pictureEvery_(pictureEvery < 1 ? 1 : pictureEvery) {
    changed(false);
    changed(true);
}

bool ContentWatch::changed(bool pictures) {
    Stamps now;
    std::error_code error;
    if (pictures) {
        for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->is_regular_file(error) && isPicture(it->path())) now[it->path()] = it->last_write_time(error);
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(root_, error))
            if (isLanguageFile(entry.path())) now[entry.path()] = entry.last_write_time(error);
    }
    Stamps& before = pictures ? pictureStamps_ : languageStamps_;
    const bool differs = now != before;
    before.swap(now);
    return differs;
}

bool ContentWatch::check() {
    reopenConversation();
    const bool texts = changed(false);
    const bool pictures = ++checks_ % pictureEvery_ == 0 && changed(true);
    if (!texts && !pictures) return false;
    if (texts) reloadTexts();
    if (pictures) {
        stage::ImageCache::purge();
        hostLine(LogLevel::Info, "pictures changed on disk; reloaded");
    }
    rebuildScreen();
    return true;
}

void ContentWatch::reloadTexts() {
    LocaleManager::getInstance()->changeLanguage();
    hostLine(LogLevel::Info, "language files changed on disk; reloaded " + LocaleManager::getInstance()->loadedFile());
}

// The screen is built again from what is stored, the way the game itself
// rebuilds after a language change; the splash moves on by itself.
void ContentWatch::rebuildScreen() {
    stage::Scene* shown = stage::Director::instance().shownScene();
    if (GameScene* main = layerIn<GameScene>(shown)) {
        const int tab = main->currentTab < 0 ? main->openedPage() : main->currentTab;
        reopenRow_ = 0;
        if (main->talkOpen && main->talkLayer)
            for (size_t position = 0; position < main->managers.size(); ++position)
                if (main->managers[position].get() == main->talkLayer->manager) reopenRow_ = static_cast<int>(position) + 1;
        if (stage::Scene* again = GameScene::scene(tab)) stage::Director::instance().replaceScene(again);
        return;
    }
    if (OpeningScene* opening = layerIn<OpeningScene>(shown)) {
        const bool picked = opening->getLanguageNode() == nullptr;
        stage::Scene* again = OpeningScene::scene();
        if (!again) return;
        if (picked)
            if (auto* layer = layerIn<OpeningScene>(again)) layer->languageBtnCallback(nullptr, Game::getInstance()->selectLanguage);
        stage::Director::instance().replaceScene(again);
    }
}

void ContentWatch::reopenConversation() {
    if (reopenRow_ == 0) return;
    GameScene* main = layerIn<GameScene>(stage::Director::instance().shownScene());
    if (!main || main->talkOpen) return;
    main->talkBtnCallback(nullptr, reopenRow_);
    reopenRow_ = 0;
}

}  // namespace desktop
