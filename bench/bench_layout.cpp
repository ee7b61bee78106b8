// Laying out and drawing a conversation-like timeline of 45 items (two labels
// and two sprites each), the size of the longest story, and of 450 to show how
// layout grows. Goals: a layout of 45 under 4 ms, of 450 within 11 times that;
// a drawn off-screen frame of this synthetic scene (the real screens are in
// bench_talklist and bench_talklayer).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kTexts[] = {
    "今日はとても楽しかったです。また一緒に出かけましょうね！",
    "Did you see the sunset today? It was pink all over the bay.",
    "うん、また行こう",
    "I found a little cafe near the station. Want to try it on Sunday?",
};

// Rebuilds every item of the timeline, as the conversation screen does on each change.
void layoutTimeline(stage::ScrollView* view, int items = 45) {
    view->removeAllItems();
    view->setInnerContainerSize({640, items * 120.0f + 100});
    float top = view->innerContainerSize().height - 100;
    for (int i = 0; i < items; ++i) {
        bool player = i % 2 == 1;
        float y = top - 120.0f * i;
        auto* icon = stage::make<stage::Sprite>("icon_64.png");
        icon->setPosition(player ? 598 : 42, y);
        view->addChild(icon, 3005);
        auto* text = stage::make<stage::Label>(kTexts[i % 4], kFont, 27, stage::Size(340, 1000));
        text->setLineHeight(text->lineHeight() + 10);
        auto* bubble = stage::make<stage::NineSliceSprite>("bubble_60x60.png", 20, 20, 20, 20);
        bubble->setPreferredSize({380, 40.0f + 37.0f * text->lineCount()});
        bubble->setPosition(320, y);
        view->addChild(bubble, 3005);
        text->setDimensions({340, bubble->contentSize().height - 20});
        text->setAlignment(stage::TextHAlign::Left, stage::TextVAlign::Center);
        text->setPosition(320, y);
        view->addChild(text, 3006);
        auto* time = stage::make<stage::Label>("12 : 34", kFont, 18);
        time->setPosition(player ? 100 : 540, y);
        view->addChild(time, 3006);
    }
    view->jumpToBottom();
}

struct Timeline {
    support::CleanEngine engine;
    stage::ScrollView* view = nullptr;
    Timeline() {
        stage::FileLookup::addSearchPath(VELVETINE_SOURCE_DIR "/tests/data/engine");
        auto* scene = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene);
        scene->addChild(stage::make<stage::ColorLayer>(stage::Color(250, 236, 240)));
        view = stage::make<stage::ScrollView>();
        view->setContentSize({640, 700});
        view->setPosition(0, 130);
        scene->addChild(view);
        layoutTimeline(view);
        stage::Director::instance().mainLoop(1.0f / 60);
    }
};

// Layout alone: the labels are measured but never drawn.
void BM_LayoutTimelineOfFourRepeatedTexts(benchmark::State& state) {
    Timeline timeline;
    const int items = static_cast<int>(state.range(0));
    const std::uint64_t layouts = stage::Label::layoutCount();
    for (auto _ : state) {
        layoutTimeline(timeline.view, items);
        stage::AutoreleasePool::drain();
    }
    state.counters["text_layouts_per_item"] =
        static_cast<double>(stage::Label::layoutCount() - layouts) / (static_cast<double>(state.iterations()) * items);
    state.SetLabel(std::to_string(items) + " items, 4 nodes each, not drawn");
}
BENCHMARK(BM_LayoutTimelineOfFourRepeatedTexts)->Arg(45)->Arg(450)->Unit(benchmark::kMillisecond);

void BM_DrawSyntheticTimelineFrame(benchmark::State& state) {
    Timeline timeline;
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    stage::OffscreenRenderer out(width, height);
    out.renderScene();  // glyph pictures are made on the first frame
    for (auto _ : state) out.renderScene();
    state.counters["draw_calls_per_frame"] = out.canvas().drawCalls() / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_DrawSyntheticTimelineFrame)->Args({640, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

// A rebuild and the first frame after it: new labels render their glyphs.
void BM_SyntheticTimelineRebuildAndDraw(benchmark::State& state) {
    Timeline timeline;
    stage::OffscreenRenderer out(640, 960);
    const std::uint64_t layouts = stage::Label::layoutCount();
    for (auto _ : state) {
        layoutTimeline(timeline.view);
        out.renderScene();
        stage::AutoreleasePool::drain();
    }
    // Two labels an item, each laid out once.
    state.counters["text_layouts_per_item"] =
        static_cast<double>(stage::Label::layoutCount() - layouts) / (static_cast<double>(state.iterations()) * 45);
}
BENCHMARK(BM_SyntheticTimelineRebuildAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
