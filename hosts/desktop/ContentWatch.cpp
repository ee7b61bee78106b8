#include "ContentWatch.h"

#include <algorithm>

#include "HostLog.h"
#include "LanguageFileText.h"
#include "TextSources.h"
#include "WholeFile.h"
#include "app/Game.h"
#include "screens/GameScene.h"
#include "screens/OpeningScene.h"
#include "screens/TalkLayer.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/NodeTree.h"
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

// How many mistakes the screen lists; the log has them all.
constexpr size_t kShownMistakes = 3;
constexpr float kErrorBandHeight = 150.0f;
constexpr float kErrorFontSize = 18.0f;
constexpr int kErrorZ = 100000;
constexpr float kErrorBandPadding = 6.0f;
constexpr const char* kErrorTextName = "contentErrorText";

// At the top of the screen, at least kErrorBandHeight and as tall as its text.
void fitErrorBand(stage::Node* band, const stage::Label& label) {
    const stage::Vec2 origin = stage::Director::instance().visibleOrigin();
    const stage::Size size = stage::Director::instance().visibleSize();
    const float height = std::max(kErrorBandHeight, label.contentSize().height + 2.0f * kErrorBandPadding);
    band->setContentSize(stage::Size(size.width, height));
    band->setPosition(origin.x, origin.y + size.height - height);
}

template <typename T>
T* layerIn(stage::Node* scene) {
    if (!scene) return nullptr;
    for (stage::Node* child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

}  // namespace

ContentWatch::ContentWatch(const std::string& resourceRoot, int pictureEvery, std::string sourcesFolder)
    : root_(resourceRoot), pictureEvery_(pictureEvery < 1 ? 1 : pictureEvery), sources_(std::move(sourcesFolder)) {
    changed(false);
    changed(true);
    if (!sources_.empty()) sourcesChanged();
}

bool ContentWatch::sourcesChanged() {
    Stamps now;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(sources_, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == ".txt") now[it->path()] = it->last_write_time(error);
    const bool differs = now != sourceStamps_;
    sourceStamps_.swap(now);
    return differs;
}

void ContentWatch::regenerate() {
    std::vector<textsources::LanguageTexts> built;
    std::vector<std::string> mistakes;
    for (const char* language : textsources::kLanguages) {
        built.push_back(textsources::buildLanguage(sources_, language));
        for (const textsources::SourceError& error : built.back().errors) mistakes.push_back(describe(error));
    }
    if (!mistakes.empty()) {
        for (const std::string& mistake : mistakes) hostLine(LogLevel::Error, mistake);
        sourceError_.clear();
        for (size_t i = 0; i < mistakes.size() && i < kShownMistakes; ++i) sourceError_ += mistakes[i] + "\n";
        if (mistakes.size() > kShownMistakes)
            sourceError_ += "and " + std::to_string(mistakes.size() - kShownMistakes) + " more (see the log)\n";
        sourceError_ += "The last good texts stay until the sources are fixed.";
        return;
    }
    if (!sourceError_.empty()) hostLine(LogLevel::Info, "the text sources are good again");
    sourceError_.clear();
    for (const textsources::LanguageTexts& texts : built) {
        const fs::path file = root_ / ("localized_" + texts.language + ".json");
        if (textsources::readWholeFile(file) == texts.json) continue;
        if (textsources::replaceWholeFile(file, texts.json))
            hostLine(LogLevel::Info, "built " + file.string() + " from the text sources");
        else
            hostLine(LogLevel::Error, file.string() + ": cannot be written");
    }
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
    if (!sources_.empty() && sourcesChanged()) regenerate();
    bool texts = changed(false);
    const bool pictures = ++checks_ % pictureEvery_ == 0 && changed(true);
    if (texts) texts = reloadTexts();
    showError();
    if (!texts && !pictures) return false;
    if (pictures) {
        stage::ImageCache::purge();
        hostLine(LogLevel::Info, "pictures changed on disk; reloaded");
    }
    rebuildScreen();
    return true;
}

bool ContentWatch::reloadTexts() {
    // A file the game cannot read would blank every text: the last good ones stay.
    fileError_.clear();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_, error)) {
        if (!isLanguageFile(entry.path())) continue;
        const std::string problem = storycheck::unreadableLanguageText(textsources::readWholeFile(entry.path()));
        if (problem.empty()) continue;
        fileError_ = entry.path().string() + ": " + problem + "\nThe last good texts stay until it is fixed.";
        hostLine(LogLevel::Error, entry.path().string() + ": " + problem);
        return false;
    }
    LocaleManager::getInstance()->changeLanguage();
    hostLine(LogLevel::Info, "language files changed on disk; reloaded " + LocaleManager::getInstance()->loadedFile());
    return true;
}

// The band over the top of the screen, on whichever scene is shown; it is put
// back after every rebuild until the mistake is gone.
void ContentWatch::showError() {
    error_ = !sourceError_.empty() ? sourceError_ : fileError_;
    stage::Scene* shown = stage::Director::instance().shownScene();
    if (!shown) return;
    stage::Node* band = stage::findByName(shown, kErrorNodeName);
    if (error_.empty()) {
        if (band) band->removeFromParent();
        return;
    }
    if (band) {
        if (auto* label = dynamic_cast<stage::Label*>(stage::findByName(band, kErrorTextName)))
            if (label->string() != error_) {
                label->setString(error_);
                fitErrorBand(band, *label);
            }
        return;
    }
    const stage::Size size = stage::Director::instance().visibleSize();
    auto* layer = stage::make<stage::ColorLayer>(stage::Color(150, 20, 30, 235), size.width, kErrorBandHeight);
    layer->setName(kErrorNodeName);
    const std::string font = LocaleManager::getInstance()->getString("TEXT_FILE", "fonts/DejaVuSans.ttf");
    // Free height: the band grows to the text, whose long paths wrap.
    auto* label = stage::make<stage::Label>(error_, font, kErrorFontSize, stage::Size(size.width - 24.0f, 0.0f),
                                            stage::TextHAlign::Left, stage::TextVAlign::Top);
    label->setName(kErrorTextName);
    label->setColor(stage::Color(255, 255, 255));
    label->setAnchorPoint({0.0f, 0.0f});
    label->setPosition(12.0f, kErrorBandPadding);
    layer->addChild(label);
    fitErrorBand(layer, *label);
    shown->addChild(layer, kErrorZ);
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
