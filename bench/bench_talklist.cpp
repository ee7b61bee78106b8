// The real talk list of the main scene, built from the sample content and
// drawn by the software renderer: a steady frame (update and draw, nothing
// changed) and a rebuild of the list with the first draw after it, at the
// small and the tall phone. Goals for the steady frame: under 1.5 ms at
// 640x960, under 8 ms at 1080x2340.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "HeadlessApp.h"
#include "SampleContent.h"
#include "app/Game.h"
#include "screens/GameScene.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"

namespace {

// A returning male player with five contacts, on the talk tab.
struct TalkList {
    explicit TalkList(stage::Size frame) {
        support::HeadlessConfig config;
        config.frameSize = frame;
        app.emplace(config);
        bench::useSampleContent(5);
        DataManager::getInstance()->saveData("isFirstTime", false, true);
        Game::getInstance();
        stage::Director::instance().runWithScene(GameScene::scene(1));
        app->step(2, 0.0f);
        for (stage::Node* child : stage::Director::instance().runningScene()->children())
            if (auto* layer = dynamic_cast<GameScene*>(child)) scene = layer;
    }
    ~TalkList() {
        stage::Director::instance().reset();
        Game::destroyInstance();
        LocaleManager::destroyInstance();
    }
    std::optional<support::HeadlessApp> app;
    GameScene* scene = nullptr;
};

void BM_TalkListSteadyFrame(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    TalkList list({static_cast<float>(width), static_cast<float>(height)});
    stage::OffscreenRenderer out(width, height);
    out.renderScene();  // text pictures are made on the first frame
    for (auto _ : state) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        out.renderScene();
    }
    state.counters["draw_calls_per_frame"] = out.canvas().drawCalls() / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_TalkListSteadyFrame)->Args({640, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

void BM_TalkListRebuildAndFirstDraw(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    TalkList list({static_cast<float>(width), static_cast<float>(height)});
    if (list.scene == nullptr) return state.SkipWithError("no main scene");
    stage::OffscreenRenderer out(width, height);
    out.renderScene();
    for (auto _ : state) {
        list.scene->setupTalkSelectNode(true);
        out.renderScene();
        stage::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_TalkListRebuildAndFirstDraw)->Args({640, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

}  // namespace
