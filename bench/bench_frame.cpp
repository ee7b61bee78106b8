// One frame step, not drawn, of a synthetic scene of 1,000 nodes, each running
// an action (the drawn real screens are in bench_talklist and bench_talklayer).
#include <benchmark/benchmark.h>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Scene.h"

namespace {

void buildScene(int nodes) {
    auto& director = stage::Director::instance();
    director.reset();
    auto* scene = stage::make<stage::Scene>();
    director.runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        auto* node = stage::make<stage::Node>();
        node->setContentSize({10, 10});
        scene->addChild(node, i % 7);
        // Endless, so every measured frame has the same work.
        node->runAction(stage::make<stage::RepeatForever>(
            stage::sequence(stage::make<stage::MoveBy>(0.5f, stage::Vec2{10, 0}),
                            stage::make<stage::MoveBy>(0.5f, stage::Vec2{-10, 0}))));
    }
    director.mainLoop(0.0f);
}

void BM_SyntheticStepNotDrawn(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes);
    auto& director = stage::Director::instance();
    for (auto _ : state) director.mainLoop(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * nodes);
    director.reset();
}
BENCHMARK(BM_SyntheticStepNotDrawn)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Same scene, but with a per-frame callback on every node as well.
void BM_SyntheticStepWithSchedulesNotDrawn(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes);
    auto& director = stage::Director::instance();
    for (stage::Node* node : director.runningScene()->children()) node->schedule("tick", [](float) {});
    for (auto _ : state) director.mainLoop(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * nodes);
    director.reset();
}
BENCHMARK(BM_SyntheticStepWithSchedulesNotDrawn)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
