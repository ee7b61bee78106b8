// The whole desktop process, measured from outside: spawned, its libraries
// loaded, the game started, its first frame stepped and drawn off screen, and
// exited (`--first-frame`). The exit is included, so the figure is an upper
// bound on start to first drawn frame (goal: under 50 ms in software). A run
// that draws nothing, with the default back end, shows what start costs
// when the OpenGL ES driver is never loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = std::string(VELVETINE_BIN_DIR) + "/velvetine";

// Runs the program once to its exit; false when it could not start or failed.
// With an empty `renderer`, the host's default and one frame of game time, not drawn.
bool runOnce(const std::string& dataDir, const std::string& renderer) {
    std::vector<std::string> args = {kProgram, "--offscreen", "--language", "en", "--log-level", "error",
                                     "--data-dir", dataDir};
    if (renderer.empty())
        args.insert(args.end(), {"--seconds", "0.01"});
    else
        args.insert(args.end(), {"--first-frame", "--renderer", renderer});
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);  // O_WRONLY
    pid_t pid = 0;
    int failed = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct DataFolder {
    DataFolder() {
        char pattern[] = "./bench-launch-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? std::filesystem::absolute(made).string() : "";
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void measure(benchmark::State& state, bool freshEachTime, const std::string& renderer = "software") {
    if (!std::filesystem::exists(kProgram)) return state.SkipWithError("the desktop host is not built");
    DataFolder folder;
    if (!runOnce(folder.path, renderer)) return state.SkipWithError("the desktop host failed to run");
    for (auto _ : state) {
        if (freshEachTime) {
            state.PauseTiming();
            std::filesystem::remove_all(folder.path);
            std::filesystem::create_directory(folder.path);
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        if (!runOnce(folder.path, renderer)) return state.SkipWithError("the desktop host failed to run");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_ProcessStartToFirstFrameAndExitReturning(benchmark::State& state) { measure(state, false); }
void BM_ProcessStartToFirstFrameAndExitFreshInstall(benchmark::State& state) { measure(state, true); }
// The same with the GPU drawing path, whose context costs its own start-up.
void BM_ProcessStartToFirstFrameAndExitReturningGles(benchmark::State& state) { measure(state, false, "gles"); }
void BM_ProcessStartToExitDrawingNothingReturning(benchmark::State& state) { measure(state, false, ""); }

}  // namespace

BENCHMARK(BM_ProcessStartToFirstFrameAndExitReturning)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartToFirstFrameAndExitFreshInstall)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartToFirstFrameAndExitReturningGles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartToExitDrawingNothingReturning)->UseManualTime()->Unit(benchmark::kMillisecond);
