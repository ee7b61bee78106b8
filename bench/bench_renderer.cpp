// The two drawing back ends side by side in one run, on the same states: the
// real talk list (the sample content, ten contacts) and the conversation
// screen's timeline, at 640x960 and 1080x2340. Goals: the talk list in at most
// 20 draw calls a frame on the GPU (counted); its 1080x2340 frame under 4 ms
// on ES under llvmpipe and at least 3 times faster than software.
//
// What is measured: the wall time of one whole frame, from the clear to the
// last pixel in the frame buffer. Each ES frame ends with glFinish, because a
// frame the phone shows must be finished: its time is the GPU's work (on
// llvmpipe, its rasterising threads) as well as ours. The CPU column is the
// calling thread alone, the engine's share: walking the tree, batching and
// handing the batches to GL. draw_calls_per_frame is counted, talk_rows is
// the contacts the talk list shows.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "HeadlessApp.h"
#include "SampleContent.h"
#include "app/Game.h"
#include "conversation/messageManager.h"
#include "screens/GameScene.h"
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/NodeTree.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"

namespace {

// A male English player with ten contacts, on the sample content, at a frame size.
struct SampleGame {
    explicit SampleGame(stage::Size frame) {
        support::HeadlessConfig config;
        config.frameSize = frame;
        app.emplace(config);
        bench::useSampleContent(10);
        Game::getInstance();
    }
    ~SampleGame() {
        stage::Director::instance().reset();
        manager.reset();
        Game::destroyInstance();
        LocaleManager::destroyInstance();
    }
    void showTalkList() {
        stage::Director::instance().runWithScene(GameScene::scene(1));
        app->step(2, 0.0f);
    }
    // The first contact's conversation after 22 answers: a 45-item timeline.
    void showTimeline() {
        manager = std::make_unique<messageManager>(0);
        manager->questionNumber = 22;
        manager->messageReadyFlag = true;
        manager->isAnswered = false;
        manager->answerRead = true;
        auto* scene = stage::make<stage::Scene>();
        scene->addChild(TalkLayer::create(1, "Hana", manager.get()));
        stage::Director::instance().runWithScene(scene);
        app->step(2, 0.0f);
    }
    std::optional<support::HeadlessApp> app;
    std::unique_ptr<messageManager> manager;
};

// One frame of the running scene per iteration; the first frame (glyphs, uploads) is not timed.
void drawFrames(benchmark::State& state, SampleGame& game, stage::RendererKind kind) {
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    stage::OffscreenRenderer out(width, height, 0.0f, kind);
    if (!out.isReady()) {
        state.SkipWithError("this back end is not available here");
        return;
    }
    const bool gpu = kind == stage::RendererKind::Gles;
    out.renderScene(stage::Color(255, 255, 255));
    if (gpu) glFinish();
    const int callsBefore = out.drawCalls();
    for (auto _ : state) {
        out.renderScene(stage::Color(255, 255, 255));
        if (gpu) glFinish();
    }
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(out.drawCalls() - callsBefore) / static_cast<double>(state.iterations());
    if (gpu) state.counters["textures"] = static_cast<double>(out.textureCount());
    state.SetLabel(gpu ? "gles" : "software");
    (void)game;
}

stage::RendererKind kindOf(const benchmark::State& state) {
    return state.range(0) == 1 ? stage::RendererKind::Gles : stage::RendererKind::Software;
}

void BM_TalkListFrame(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) {
        state.SkipWithError("the sample content is not built");
        return;
    }
    SampleGame game({static_cast<float>(state.range(1)), static_cast<float>(state.range(2))});
    game.showTalkList();
    drawFrames(state, game, kindOf(state));
    int rows = 0;
    while (stage::findByName(stage::Director::instance().shownScene(), "talkRow" + std::to_string(rows + 1))) ++rows;
    state.counters["talk_rows"] = rows;
}

void BM_PastTheEndTimelineFrame(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) {
        state.SkipWithError("the sample content is not built");
        return;
    }
    SampleGame game({static_cast<float>(state.range(1)), static_cast<float>(state.range(2))});
    game.showTimeline();
    drawFrames(state, game, kindOf(state));
}

// Arguments: back end (0 software, 1 gles), width, height; each shape by both in turn.
void bothBackEnds(benchmark::internal::Benchmark* bench) {
    for (const auto& shape : {std::pair<int, int>{640, 960}, std::pair<int, int>{1080, 2340}})
        for (int kind : {0, 1}) bench->Args({kind, shape.first, shape.second});
    bench->ArgNames({"gles", "w", "h"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TalkListFrame)->Apply(bothBackEnds);
BENCHMARK(BM_PastTheEndTimelineFrame)->Apply(bothBackEnds);

}  // namespace
