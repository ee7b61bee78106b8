// Playtest speed: stories played a second on one core with the sample content
// at the tool's default habits (goal: at least 4,000; a story is one contact's
// whole conversation, played as each habit would), and the
// wall time of the default 1,000-player report with a worker a core (goal:
// under 1 s on 15 processors).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "Playtest.h"
#include "PlaytestOptions.h"
#include "StoryRunner.h"

namespace {

void prepare() {
    static bool done = [] {
        playtest::preparePlayProcess(VELVETINE_BUILD_RESOURCES_DIR, 0);
        return true;
    }();
    (void)done;
}

// One story an iteration, through the contacts of both genders in turn, as a
// run plays them; the good-ending probes of random players are included.
void playStories(benchmark::State& state, playtest::Strategy strategy) {
    prepare();
    playtest::forgetProbes();
    uint32_t seed = 1;
    int64_t played = 0;
    // The tool plays every story at each of its default habits.
    const std::vector<playtest::Habit> defaultHabits = playtest::Options{}.habits;
    for (auto _ : state) {
        playtest::StoryPlan plan;
        plan.gender = static_cast<int>(played / 10 % 2);
        plan.contact = static_cast<int>(played % 10);
        plan.seed = seed;
        plan.strategy = strategy;
        plan.probeGoodEnding = strategy == playtest::Strategy::Random;
        plan.habits = defaultHabits;
        const playtest::StoryResult result = playtest::playStory(plan);
        benchmark::DoNotOptimize(result.answers);
        if (++played % 20 == 0) ++seed;
    }
    state.SetItemsProcessed(played);
}

void BM_RandomStoriesOneCoreAllHabits(benchmark::State& state) { playStories(state, playtest::Strategy::Random); }
BENCHMARK(BM_RandomStoriesOneCoreAllHabits)->Unit(benchmark::kMicrosecond);

void BM_BestStoriesOneCoreAllHabits(benchmark::State& state) { playStories(state, playtest::Strategy::Best); }
BENCHMARK(BM_BestStoriesOneCoreAllHabits)->Unit(benchmark::kMicrosecond);

// The tool as a writer runs it: 1,000 players, every contact of both genders,
// all four habits, --jobs at its default (the number of cores).
void BM_DefaultReportAllCores(benchmark::State& state) {
    const std::string command = std::string("'") + VELVETINE_BIN_DIR + "/velvetine-playtest' '" +
                                VELVETINE_BUILD_RESOURCES_DIR + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("velvetine-playtest failed");
    }
    state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_DefaultReportAllCores)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
