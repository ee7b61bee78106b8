// The conversation screen with the sample content set at a question past the
// end of the story (its last items are empty bubbles): one rebuild of a
// 45-item timeline (both layout passes, nothing drawn), the update of the open
// screen when nothing has changed, and the drawn work: a steady frame, and a
// rebuild with the first draw after it. The screen a player reaches, and the
// tap at any answer, are measured by bench_played_story.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "HeadlessApp.h"
#include "SampleContent.h"
#include "app/Game.h"
#include "conversation/messageManager.h"
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"

namespace {

// A male player's first contact after 22 answered messages with the 23rd
// waiting: 45 timeline items. The script has 21 messages; the last ones
// show empty bubbles, which cost the same nodes.
struct OpenScreen {
    explicit OpenScreen(stage::Size frame = {1080, 2340}) {
        support::HeadlessConfig config;
        config.frameSize = frame;
        config.safeArea = stage::Rect(0, 40, 640, 1250);
        app.emplace(config);
        bench::useSampleContent(0);
        Game::getInstance();
        manager = std::make_unique<messageManager>(0);
        manager->questionNumber = 22;
        manager->messageReadyFlag = true;
        manager->isAnswered = false;
        manager->answerRead = true;
        auto* scene = stage::make<stage::Scene>();
        layer = TalkLayer::create(1, "Hana", manager.get());
        scene->addChild(layer);
        stage::Director::instance().runWithScene(scene);
        app->step(2, 0.0f);
    }
    ~OpenScreen() {
        stage::Director::instance().reset();
        manager.reset();
        Game::destroyInstance();
        LocaleManager::destroyInstance();
    }
    std::optional<support::HeadlessApp> app;
    std::unique_ptr<messageManager> manager;
    TalkLayer* layer = nullptr;
};

void BM_PastTheEndTimelineRebuild45ItemsNotDrawn(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    OpenScreen screen;
    int items = 0;
    for (auto _ : state) {
        // A changed extra height makes every rebuild run its second pass.
        screen.layer->lastExtraHeight = -1;
        screen.layer->setupScrollView(true);
        items = static_cast<int>(screen.layer->scrollView->innerContainer()->childCount());
        stage::AutoreleasePool::drain();
    }
    state.counters["nodes"] = items;
}
BENCHMARK(BM_PastTheEndTimelineRebuild45ItemsNotDrawn)->Unit(benchmark::kMillisecond);

void BM_UnchangedUpdateNotDrawn(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    OpenScreen screen;
    for (auto _ : state) screen.layer->update(1.0f / 60.0f);
}
BENCHMARK(BM_UnchangedUpdateNotDrawn)->Unit(benchmark::kMicrosecond);

// One answer from the touch on its button to the save being durable: the
// answer's values commit as one group with one fsync before the tap returns,
// and the tap goes on to rebuild the timeline. Before each tap the question
// is delivered by the clock, as in play (not timed), and two questions take
// turns, so that every answer changes what it saves and its save reaches the
// disk.
void BM_AnswerTapAtQuestions5And6ToDurableSave(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    OpenScreen screen;
    messageManager& m = *screen.manager;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.questionNumber = 5 + turn++ % 2;  // questions with later ones, so the chooser opens
        m.isAnswered = true;
        m.isEnd = false;
        m.randomReadWait = m.randomWait = 0;
        m.update(0.0f);
        if (!m.messageReadyFlag) {
            state.SkipWithError("the clock did not deliver the question");
            return;
        }
        screen.app->tap(screen.app->find(TalkLayer::kMessageButtonName));
        screen.app->step(1, 0.0f);
        stage::Node* answer = screen.app->find(std::string(TalkLayer::kAnswerNamePrefix) + "0");
        if (answer == nullptr) {
            state.SkipWithError("the chooser did not open");
            return;
        }
        state.ResumeTiming();
        screen.app->tap(answer);
        state.PauseTiming();
        screen.app->run(2.0f, 0.5f);  // the heart animations end, as they would before the next answer
        stage::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnswerTapAtQuestions5And6ToDurableSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PastTheEndTimelineSteadyFrame(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenScreen screen({static_cast<float>(width), static_cast<float>(height)});
    stage::OffscreenRenderer out(width, height);
    out.renderScene();  // text pictures are made on the first frame
    for (auto _ : state) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        out.renderScene();
    }
}
BENCHMARK(BM_PastTheEndTimelineSteadyFrame)->Args({640, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

void BM_PastTheEndTimelineRebuild45ItemsAndFirstDraw(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenScreen screen({static_cast<float>(width), static_cast<float>(height)});
    stage::OffscreenRenderer out(width, height);
    out.renderScene();
    for (auto _ : state) {
        screen.layer->lastExtraHeight = -1;
        screen.layer->setupScrollView(true);
        out.renderScene();
        stage::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_PastTheEndTimelineRebuild45ItemsAndFirstDraw)->Args({640, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

}  // namespace
