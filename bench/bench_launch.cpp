// Launch of the headless application, from installing the application object
// to the end of its first frame (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "EngineState.h"
#include "HeadlessApp.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "services/DataManager.h"
#include "stage/Application.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/SettingsStore.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void launchToFirstFrame() {
    stage::Application* app = stage::Application::install(std::make_unique<AppDelegate>());
    (void)app->surfaceAttributes();
    benchmark::DoNotOptimize(app->didFinishLaunching());
    stage::Director::instance().mainLoop(kFrame);
}

// A first run: an empty writable folder, so the store file is created too.
void BM_LaunchFreshInstall(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Game::destroyInstance();
        auto engine = std::make_unique<support::CleanEngine>();
        state.ResumeTiming();

        launchToFirstFrame();

        state.PauseTiming();
        Game::destroyInstance();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchFreshInstall)->Unit(benchmark::kMillisecond);

// A returning player: the store already holds the player's values.
void BM_LaunchReturningPlayer(benchmark::State& state) {
    support::CleanEngine engine;
    DataManager* data = DataManager::getInstance();
    data->saveData("isFirstTime", false, true);
    data->saveData("gender", 0, true);
    data->saveData("_contectNum", 5, true);
    data->saveData("mySelectLanguage", 3, true);
    for (auto _ : state) {
        state.PauseTiming();
        Game::destroyInstance();
        support::resetEngineState();
        stage::FileLookup::setWritablePath(engine.writablePath());
        state.ResumeTiming();

        launchToFirstFrame();
    }
    Game::destroyInstance();
}
BENCHMARK(BM_LaunchReturningPlayer)->Unit(benchmark::kMillisecond);

}  // namespace
