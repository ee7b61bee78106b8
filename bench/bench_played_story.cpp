// The story a player really plays: contact 0's story played through the game
// with the desktop host's own script (hosts/desktop/scripts/contact0-ending.txt,
// its fixed answers, random draws seeded with 1, as a script run does), on the
// built sample content at 1080x2340 with a notch band. Each benchmark measures
// its floor in the same run and reports the ratio, so a noisy machine still
// gives a figure that means something:
//   the conversation frame against one full-screen textured quad drawn by the
//   same back end (goals: software under 2 ms; GLES within 1.3 times its quad);
//   scrolling the played timeline, 600 frames, median, 95th percentile and
//   max, against the same quad (goal: 95th percentile under 4 ms);
//   an answer tap early and late in the story against a bare 4 KB pwrite +
//   fdatasync in the same folder (goal: within 1.5 times);
//   a still talk list and a still conversation for 10 s of frames, as a host
//   that draws only what changed runs them: frames drawn and the share of a
//   core, against an empty scene run the same way (goal: a handful of frames,
//   under 3%); and a delivery while the conversation is still, with the
//   frames its animation draws.
// GLES frames end with glFinish: a frame the phone shows must be finished.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameState.h"
#include "HeadlessApp.h"
#include "GameProbe.h"
#include "HostScript.h"
#include "SampleContent.h"
#include "ScriptPlayer.h"
#include "app/AppDelegate.h"
#include "screens/TalkLayer.h"
#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/FrameRecording.h"
#include "stage/Image.h"
#include "stage/NodeTree.h"
#include "stage/Random.h"
#include "stage/Renderer.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU seconds this thread has used.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

std::vector<desktop::ScriptStep> contactZeroScript() {
    std::ifstream file(std::string(VELVETINE_SOURCE_DIR) + "/hosts/desktop/scripts/contact0-ending.txt");
    std::stringstream text;
    text << file.rdbuf();
    return desktop::parseScript(text.str()).steps;
}

// The game launched on a fresh store at the phone's shape, playing the script
// one step at a time; a step is the host's own, so the state is the one a
// tester's run reaches.
class PlayedGame {
public:
    PlayedGame() {
        support::resetGameState();
        support::HeadlessConfig config;
        config.frameSize = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
        config.safeArea = stage::Rect(0, 40, 640, 1300);
        app_.emplace(config);
        stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
        stage::Random::seed(1);
        stage::Application::install(std::make_unique<AppDelegate>());
        launched_ = stage::Application::current()->didFinishLaunching();
        steps_ = contactZeroScript();
    }
    ~PlayedGame() {
        support::resetGameState();
        app_.reset();
    }
    bool ready() const { return launched_ && !steps_.empty(); }
    support::HeadlessApp& app() { return *app_; }
    void frame() { app_->step(1); }

    // Plays steps until the `answer`-th answer step (0 first) is next: its
    // question is pending in the open conversation. False when a step failed.
    bool playUntilAnswer(int answer) {
        while (next_ < steps_.size()) {
            const desktop::ScriptStep& step = steps_[next_];
            if (step.kind == desktop::ScriptStep::Kind::Answer && answers_ == answer) return true;
            if (step.kind == desktop::ScriptStep::Kind::Answer) ++answers_;
            ++next_;
            // Pictures and printouts are left out; they are not play.
            if (step.kind == desktop::ScriptStep::Kind::Shot || step.kind == desktop::ScriptStep::Kind::Tree ||
                step.kind == desktop::ScriptStep::Kind::DumpStore)
                continue;
            if (!runStep(step)) return false;
        }
        return false;
    }

    // The pending answer, with the tap alone timed: the chooser is opened and
    // left to settle first, as a finger would wait for it. Seconds, or a
    // negative number when the chooser did not show.
    double timedAnswer() {
        const desktop::ScriptStep step = steps_[next_++];
        ++answers_;
        if (!app_->tap(app_->find(TalkLayer::kMessageButtonName))) return -1.0;
        const std::string name = std::string(TalkLayer::kAnswerNamePrefix) + std::to_string(step.slot);
        app_->run(1.0f);
        stage::Node* button = app_->find(name);
        if (!button) return -1.0;
        const Clock::time_point start = Clock::now();
        app_->tap(button);
        const double seconds = secondsSince(start);
        app_->run(1.0f);
        return seconds;
    }

    // Leaves the conversation for the talk list.
    bool closeConversation() {
        if (!app_->tap(app_->find("talkBackButton"))) return false;
        app_->run(1.0f);
        return true;
    }
    bool questionPending() const { return desktop::questionPending(app_->scene()); }

    // The open conversation's timeline.
    stage::ScrollView* timeline() const {
        auto* layer = dynamic_cast<TalkLayer*>(app_->find(TalkLayer::kLayerName));
        return layer ? layer->scrollView : nullptr;
    }

private:
    bool runStep(const desktop::ScriptStep& step) {
        desktop::ScriptServices services;
        services.frame = [this] { frame(); };
        services.shot = [](const std::string&) { return true; };
        desktop::ScriptPlayer player("contact0-ending.txt", {step}, services);
        while (!player.done()) {
            if (!player.runDueSteps()) return false;
            if (!player.done()) frame();
        }
        return true;
    }

    std::optional<support::HeadlessApp> app_;
    bool launched_ = false;
    std::vector<desktop::ScriptStep> steps_;
    std::size_t next_ = 0;
    int answers_ = 0;
};

stage::RendererKind kindOf(const benchmark::State& state) {
    return state.range(0) == 1 ? stage::RendererKind::Gles : stage::RendererKind::Software;
}

// Software (gles:0) and GLES (gles:1), each frame's time measured by the benchmark itself.
void onBothBackEnds(benchmark::internal::Benchmark* bench) {
    bench->Arg(0)->Arg(1)->ArgName("gles")->UseManualTime()->Unit(benchmark::kMillisecond);
}

void finish(stage::RendererKind kind) {
    if (kind == stage::RendererKind::Gles) glFinish();
}

// One opaque picture of the output's own size drawn over the whole output,
// by the same back end: the least a frame that covers the screen can cost.
class FullScreenQuad {
public:
    explicit FullScreenQuad(stage::RendererKind kind) : out_(kWidth, kHeight, 1.0f, kind) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = static_cast<std::uint32_t*>(pixels->pixels) + y * (pixels->pitch / 4);
            for (int x = 0; x < kWidth; ++x) row[x] = 0xff000000u | static_cast<std::uint32_t>((x ^ y) & 0xff) * 0x010101u;
        }
        root_ = stage::make<stage::Node>();
        auto* sprite = stage::make<stage::Sprite>(stage::Image::fromSurface(pixels, "quad"));
        sprite->setAnchorPoint({0.0f, 0.0f});
        root_->addChild(sprite);
        out_.renderTree(*root_);
        finish(kind);
    }
    bool ready() const { return out_.isReady(); }
    // Median seconds of `frames` frames.
    double median(int frames) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            const Clock::time_point start = Clock::now();
            out_.renderTree(*root_);
            finish(out_.kind());
            times.push_back(secondsSince(start));
        }
        return percentile(times, 0.5);
    }

private:
    stage::OffscreenRenderer out_;
    stage::RefPtr<stage::Node> root_;
};

// The conversation after 12 answers, its next question pending, and an
// output of the phone's size for the benchmark's back end; null (the
// benchmark skipped with the reason) when either cannot be had.
std::unique_ptr<stage::OffscreenRenderer> playedScreen(benchmark::State& state, std::optional<PlayedGame>& game) {
    if (!bench::sampleContentBuilt()) {
        state.SkipWithError("the sample content is not built");
        return nullptr;
    }
    game.emplace();
    if (!game->ready() || !game->playUntilAnswer(12)) {
        state.SkipWithError("the script did not play");
        return nullptr;
    }
    auto out = std::make_unique<stage::OffscreenRenderer>(kWidth, kHeight, 0.0f, kindOf(state));
    if (out->isReady()) return out;
    state.SkipWithError("this back end is not available here");
    return nullptr;
}

// The conversation after 12 answers, its next question pending: the screen a
// player looks at most, each frame stepped and drawn whole by `draw` (median
// of the frames).
void drawTheConversation(benchmark::State& state, const std::function<void(stage::OffscreenRenderer&)>& draw) {
    std::optional<PlayedGame> game;
    const std::unique_ptr<stage::OffscreenRenderer> output = playedScreen(state, game);
    if (!output) return;
    stage::OffscreenRenderer& out = *output;
    const stage::RendererKind kind = out.kind();
    draw(out);
    finish(kind);
    FullScreenQuad quad(kind);
    std::vector<double> times, steps;
    const int callsBefore = out.drawCalls();
    const std::int64_t texturedBefore = out.texturedPixels();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        steps.push_back(secondsSince(start));
        draw(out);
        finish(kind);
        const double seconds = secondsSince(start);
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    const double frame = percentile(times, 0.5), floor = quad.median(60);
    state.counters["draw_calls"] = static_cast<double>(out.drawCalls() - callsBefore) / static_cast<double>(times.size());
    // Screens of pixels sampled from a texture a frame (GLES only): what a software rasteriser pays for.
    state.counters["textured_screens"] = static_cast<double>(out.texturedPixels() - texturedBefore) /
                                         static_cast<double>(times.size()) / (static_cast<double>(kWidth) * kHeight);
    state.counters["step_ms"] = percentile(steps, 0.5) * 1e3;
    state.counters["median_ms"] = frame * 1e3;
    state.counters["quad_ms"] = floor * 1e3;
    state.counters["ratio"] = frame / floor;
    state.SetLabel(stage::rendererName(kind));
}

void BM_PlayedConversationFrame(benchmark::State& state) {
    drawTheConversation(state, [](stage::OffscreenRenderer& out) { out.renderScene(); });
}
BENCHMARK(BM_PlayedConversationFrame)->Apply(onBothBackEnds);

// The played timeline scrolled through 600 frames, top to bottom and back,
// each frame moved and drawn whole by `draw`.
void scrollTheTimeline(benchmark::State& state, const std::function<void(stage::OffscreenRenderer&)>& draw) {
    std::optional<PlayedGame> game;
    const std::unique_ptr<stage::OffscreenRenderer> output = playedScreen(state, game);
    if (!output) return;
    stage::OffscreenRenderer& out = *output;
    const stage::RendererKind kind = out.kind();
    stage::ScrollView* timeline = game->timeline();
    if (!timeline) return state.SkipWithError("no timeline");
    out.renderScene();
    finish(kind);
    FullScreenQuad quad(kind);
    constexpr int kFrames = 600;
    const float low = timeline->minOffset(), high = timeline->maxOffset();
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int f = 0; f < kFrames; ++f) {
            const float phase = static_cast<float>(f % (kFrames / 2)) / static_cast<float>(kFrames / 2);
            const float t = f < kFrames / 2 ? phase : 1.0f - phase;
            const Clock::time_point start = Clock::now();
            timeline->setInnerContainerPosition({0.0f, low + (high - low) * t});
            stage::Director::instance().mainLoop(1.0f / 60.0f);
            draw(out);
            finish(kind);
            times.push_back(secondsSince(start));
        }
        double total = 0.0;
        for (double t : times) total += t;
        state.SetIterationTime(total);
    }
    const double floor = quad.median(60);
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["p95_ms"] = percentile(times, 0.95) * 1e3;
    state.counters["max_ms"] = percentile(times, 1.0) * 1e3;
    state.counters["quad_ms"] = floor * 1e3;
    state.counters["p95_ratio"] = percentile(times, 0.95) / floor;
    state.counters["scroll_range"] = high - low;
    state.SetLabel(stage::rendererName(kind));
}

void BM_PlayedConversationScroll(benchmark::State& state) {
    scrollTheTimeline(state, [](stage::OffscreenRenderer& out) { out.renderScene(); });
}
BENCHMARK(BM_PlayedConversationScroll)->Apply(onBothBackEnds)->Iterations(1);

// A bare durable 4 KB write in `folder`: the disk's floor under one answer's save.
double bareDurableWrite(const std::string& folder) {
    const std::string path = folder + "floor.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR, 0600);
    if (fd < 0) return 0.0;
    std::vector<char> block(4096, 'x');
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        block[0] = static_cast<char>(i);
        const Clock::time_point start = Clock::now();
        if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) || ::fdatasync(fd) != 0)
            break;
        times.push_back(secondsSince(start));
    }
    ::close(fd);
    ::unlink(path.c_str());
    return percentile(times, 0.5);
}

// Five answers in a row, from the first (early) or from the fourteenth
// (late, a long timeline above), each from the touch to its durable save and
// the screen's update; the median, against the disk's floor measured between
// the taps.
void BM_PlayedAnswerTap(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const int first = static_cast<int>(state.range(0));
    // Every play's taps and floors together: a shared disk stalls now and then.
    std::vector<double> taps, floors;
    for (auto _ : state) {
        PlayedGame game;
        std::vector<double> played;
        for (int answer = first; answer < first + 5; ++answer) {
            if (!game.ready() || !game.playUntilAnswer(answer)) return state.SkipWithError("the script did not play");
            floors.push_back(bareDurableWrite(game.app().writablePath()));
            const double tap = game.timedAnswer();
            if (tap < 0.0) return state.SkipWithError("the chooser did not show");
            played.push_back(tap);
        }
        taps.insert(taps.end(), played.begin(), played.end());
        state.SetIterationTime(percentile(played, 0.5));
    }
    const double tap = percentile(taps, 0.5), floor = percentile(floors, 0.5);
    state.counters["tap_us"] = tap * 1e6;
    state.counters["pwrite_fdatasync_us"] = floor * 1e6;
    state.counters["ratio"] = floor > 0.0 ? tap / floor : 0.0;
    state.counters["taps"] = static_cast<double>(taps.size());
    state.SetLabel(first == 0 ? "early" : "late");
}
BENCHMARK(BM_PlayedAnswerTap)
    ->Arg(0)
    ->Arg(13)
    ->ArgName("first_answer")
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMicrosecond);

// The host's loop over `frames` frames of 1/60 s: the game's step, then the
// frame drawn only when it changed, on a software output of the phone's size.
struct StillRun {
    std::uint64_t drawn = 0;
    double cpuSeconds = 0.0;
};
StillRun runFrames(int frames, stage::OffscreenRenderer& out, stage::FrameGate& gate, support::HeadlessApp* app) {
    const float scale = stage::sceneScaleFor(kWidth, kHeight);
    const std::uint64_t drawnBefore = gate.framesDrawn();
    const double start = threadCpuSeconds();
    for (int f = 0; f < frames; ++f) {
        if (app) {
            app->step(1);
        } else {
            stage::Director::instance().mainLoop(1.0f / 60.0f);
        }
        if (gate.changed(kWidth, kHeight, scale, stage::Color(0, 0, 0))) gate.draw(*out.canvas().backend());
    }
    return {gate.framesDrawn() - drawnBefore, threadCpuSeconds() - start};
}

void reportStill(benchmark::State& state, const StillRun& run, const StillRun& floor) {
    state.counters["frames_drawn"] = static_cast<double>(run.drawn);
    state.counters["core_percent"] = run.cpuSeconds / 10.0 * 100.0;
    state.counters["empty_scene_core_percent"] = floor.cpuSeconds / 10.0 * 100.0;
    state.counters["ratio"] = floor.cpuSeconds > 0.0 ? run.cpuSeconds / floor.cpuSeconds : 0.0;
}

// An empty scene run the same way: the least a host's loop costs.
StillRun emptySceneFloor() {
    stage::OffscreenRenderer out(kWidth, kHeight, 0.0f, stage::RendererKind::Software);
    stage::Director::instance().replaceScene(stage::make<stage::Scene>());
    stage::FrameGate gate;
    runFrames(2, out, gate, nullptr);
    return runFrames(600, out, gate, nullptr);
}

// 10 s of a still screen after answer 12: the conversation (range 0) or the talk list (1).
void BM_PlayedStillScreenTenSeconds(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    const bool talkList = state.range(0) == 1;
    for (auto _ : state) {
        PlayedGame game;
        if (!game.ready() || !game.playUntilAnswer(12)) return state.SkipWithError("the script did not play");
        if (talkList && !game.closeConversation()) return state.SkipWithError("the conversation did not close");
        stage::OffscreenRenderer out(kWidth, kHeight, 0.0f, stage::RendererKind::Software);
        stage::FrameGate gate;
        runFrames(30, out, gate, &game.app());  // what was still moving settles
        const StillRun run = runFrames(600, out, gate, &game.app());
        state.SetIterationTime(run.cpuSeconds);
        reportStill(state, run, emptySceneFloor());
    }
    state.SetLabel(talkList ? "talk list" : "conversation");
}
BENCHMARK(BM_PlayedStillScreenTenSeconds)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("talk_list")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Answer 12, then the still conversation until the next message comes: the
// clock is moved on 5 s between frames until it is delivered, then 3 s of
// frames show what the delivery draws.
void BM_PlayedDeliveryWhileStill(benchmark::State& state) {
    if (!bench::sampleContentBuilt()) return state.SkipWithError("the sample content is not built");
    for (auto _ : state) {
        PlayedGame game;
        if (!game.ready() || !game.playUntilAnswer(12) || game.timedAnswer() < 0.0)
            return state.SkipWithError("the script did not play");
        stage::OffscreenRenderer out(kWidth, kHeight, 0.0f, stage::RendererKind::Software);
        stage::FrameGate gate;
        runFrames(180, out, gate, &game.app());
        const std::uint64_t stillDrawn = runFrames(60, out, gate, &game.app()).drawn;
        int jumps = 0;
        while (!game.questionPending() && jumps++ < 2000) {
            stage::Clock::advance(5.0);
            runFrames(1, out, gate, &game.app());
        }
        if (!game.questionPending()) return state.SkipWithError("no delivery");
        const StillRun after = runFrames(180, out, gate, &game.app());
        state.SetIterationTime(after.cpuSeconds);
        state.counters["drawn_in_1s_still_before"] = static_cast<double>(stillDrawn);
        state.counters["drawn_in_3s_after_delivery"] = static_cast<double>(after.drawn);
    }
}
BENCHMARK(BM_PlayedDeliveryWhileStill)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The conversation frame of BM_PlayedConversationFrame as the hosts draw it:
// recorded, then replayed with what a later opaque picture covers left out
// (the talk list under the conversation). Every frame is drawn.
void BM_PlayedConversationFrameAsHostsDrawIt(benchmark::State& state) {
    stage::FrameGate gate;
    drawTheConversation(state, [&gate](stage::OffscreenRenderer& out) {
        gate.forget();
        gate.changed(kWidth, kHeight, stage::sceneScaleFor(kWidth, kHeight), stage::Color(0, 0, 0));
        gate.draw(*out.canvas().backend());
    });
}
BENCHMARK(BM_PlayedConversationFrameAsHostsDrawIt)->Apply(onBothBackEnds);

// The scrolling of BM_PlayedConversationScroll as the hosts draw it: each
// frame recorded and replayed (every frame changes, so every frame draws).
void BM_PlayedConversationScrollAsHostsDrawIt(benchmark::State& state) {
    stage::FrameGate gate;
    scrollTheTimeline(state, [&gate](stage::OffscreenRenderer& out) {
        if (gate.changed(kWidth, kHeight, stage::sceneScaleFor(kWidth, kHeight), stage::Color(0, 0, 0)))
            gate.draw(*out.canvas().backend());
    });
    state.counters["frames_drawn"] = static_cast<double>(gate.framesDrawn());
}
BENCHMARK(BM_PlayedConversationScrollAsHostsDrawIt)->Apply(onBothBackEnds)->Iterations(1);

}  // namespace
