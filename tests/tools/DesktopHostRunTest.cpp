// The desktop host run as a program: off-screen play-throughs, the data
// folder options, the clock rules and the start-up checks.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "PictureDifference.h"
#include "ToolRun.h"
#include "stage/Renderer.h"

namespace {

namespace fs = std::filesystem;

using HostRun = ToolRun;

// The host with `arguments`, with the environment variables in `unset` taken
// away for the run.
HostRun runHost(const std::string& arguments, const std::vector<const char*>& unset = {}) {
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : unset) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    HostRun run = runTool("velvetine", arguments);
    for (const auto& [name, value] : saved)
        if (value) setenv(name, value->c_str(), 1);
    return run;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Width and height from a PNG file's header; 0, 0 when it is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || head[0] != 0x89 || head[1] != 'P') return {0, 0};
    auto big = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {big(16), big(20)};
}

// The first-run form filled in: English, a name, the male player's icon.
constexpr const char* kFirstRun =
    "wait 3.5\n"
    "tap-node language3\n"
    "wait 0.5\n"
    "tap-node nameBox\n"
    "type Kai\n"
    "tap-node genderF\n"
    "tap-node confirmBtn\n"
    "wait 1\n";

class DesktopHostRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velvetine-host-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path script(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / name;
        std::ofstream(file) << text;
        return file;
    }
    // Off screen on the built content with this test's own data folder.
    std::string common(const std::string& data = "data") const {
        return "--offscreen --log-level info --resources '" VELVETINE_BUILD_RESOURCES_DIR "' --data-dir " +
               quoted(dir_ / data);
    }

    fs::path dir_;
};

TEST_F(DesktopHostRunTest, OffscreenScriptRunsThroughTheFirstRunForm) {
    const fs::path play = script("play.txt", std::string(kFirstRun) + "shot " + (dir_ / "main.png").string() + "\n");
    const HostRun first = runHost(common() + " --script " + quoted(play) + " --screenshot " + quoted(dir_ / "end.png"));
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(pngSize(dir_ / "main.png"), std::make_pair(640, 960));
    EXPECT_EQ(pngSize(dir_ / "end.png"), std::make_pair(640, 960));
    // Every line comes in the order it happened: the step's picture before the final one.
    EXPECT_LT(first.output.find("main.png"), first.output.find("end.png")) << first.output;
    EXPECT_NE(first.output.find("velvetine: data folder " + (dir_ / "data").string()), std::string::npos) << first.output;

    // The form was confirmed, so the stored first-run flag now leads past it:
    // the name box is gone on the next start, and the failure names its line.
    const HostRun again =
        runHost(common() + " --script " + quoted(script("again.txt", "wait 4\ntree\ntap-node nameBox\n")));
    EXPECT_EQ(again.exitCode, 1);
    const size_t failure = again.output.find("again.txt: line 3: no node named \"nameBox\"");
    EXPECT_NE(failure, std::string::npos) << again.output;
    // The tree printed by the step before comes before the failure, though one is output and the other the log.
    EXPECT_LT(again.output.find("GameScene \"GameScene\""), failure) << again.output;

    // Another screen shape: the picture has the frame's pixels.
    EXPECT_EQ(runHost(common() + " --frame 1080x1920 --seconds 1 --screenshot " + quoted(dir_ / "tall.png")).exitCode, 0);
    EXPECT_EQ(pngSize(dir_ / "tall.png"), std::make_pair(1080, 1920));
}

TEST_F(DesktopHostRunTest, ProblemsExitNonZeroWithTheReason) {
    struct Case {
        std::string arguments;
        std::vector<const char*> unset;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"--offscreen --frame 12", {}, 2, "--frame expects WIDTHxHEIGHT"},
        {common() + " --script " + quoted(script("bad.txt", "wait 1\nhop\n")), {}, 2, "bad.txt: line 2: unknown step"},
        {"--offscreen --language xx", {}, 2, "(ja, sh, zh or en)"},
        // No display and no --offscreen: SDL would run on silently on its own off-screen driver.
        {"--seconds 1 --data-dir " + quoted(dir_ / "data"), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 1,
         "no display"},
        {common() + " --script " + quoted(script("far.txt", "wait 0.1\ntap 700 100\n")), {}, 1,
         "far.txt: line 2: tap 700 100 is outside the screen"},
        {common() + " --script " + quoted(script("noquestion.txt", "wait 0.1\nanswer 0\n")), {}, 1,
         "noquestion.txt: line 2: no conversation is open"},
        // Contact 0's first message is pending at once; after its answer none is.
        {common("again") + " --script " +
             quoted(script("twice.txt", std::string(kFirstRun) +
                                            "tap-node tabTalk\nwait 0.5\ntap-node talkRow1\nwait 0.5\nanswer 0\n"
                                            "wait 1\nanswer 1\n")),
         {}, 1, "twice.txt: line 15: no question is pending"},
        // A failed check names its line and what it found.
        {common("checks") + " --script " +
             quoted(script("checks.txt", std::string(kFirstRun) + "start 0 0\nexpect-text heartLabel 40%\n")),
         {}, 1, "checks.txt: line 10: expected \"heartLabel\" to show \"40%\", found \"50%\""},
        {common("store") + " --script " +
             quoted(script("store.txt", std::string(kFirstRun) + "start 0 0\nanswer kind\nexpect-store motion_M_0 50\n")),
         {}, 1, "store.txt: line 11: expected motion_M_0 = 50, found 60"},
        {common("nostore") + " --script " + quoted(script("nostore.txt", "wait 0.1\nexpect-store motion_M_9 50\n")), {},
         1, "nostore.txt: line 2: expected motion_M_9 = 50, but it is not stored"},
        {common("nonode") + " --script " + quoted(script("nonode.txt", "wait 0.1\nexpect-node ynYes\n")), {}, 1,
         "nonode.txt: line 2: no node named \"ynYes\""},
        {common("early") + " --script " + quoted(script("early.txt", "wait 0.1\nstart 0 0\n")), {}, 1,
         "early.txt: line 2: start needs the main scene"},
        // The talk list is built but hidden under the friend tab: a tap there would do nothing.
        {common("hidden") + " --script " +
             quoted(script("hidden.txt", std::string(kFirstRun) + "tap-node talkRow1\nwait 1\n")),
         {}, 1, "hidden.txt: line 9: the node named \"talkRow1\" is hidden"},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost(c.arguments, c.unset);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_NE(runHost("--offscreen --frame 12", {"DISPLAY"}).output.find("--offscreen"), std::string::npos);
}

// A conversation slides in after its row is tapped; `answer` waits for its
// message button to stop there instead of tapping where it was.
TEST_F(DesktopHostRunTest, AnAnswerStraightAfterOpeningTheConversationIsTaken) {
    const HostRun run = runHost(
        common() + " --script " +
        quoted(script("straight.txt", std::string(kFirstRun) +
                                          "tap-node tabTalk\nwait 0.5\ntap-node talkRow1\nanswer kind\n"
                                          "expect-store motion_M_0 60\n")));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// How often `part` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Off screen the host draws with OpenGL ES through EGL when it can, says its
// choice once, and its pictures (read back from the frame buffer) show what
// the software ones show; without EGL it says why and draws with software.
TEST_F(DesktopHostRunTest, TheRendererIsChosenOnceAndBothDrawTheSameScreen) {
    const std::string form = std::string(kFirstRun).substr(0, std::string(kFirstRun).find("tap-node nameBox"));
    const fs::path play = script("form.txt", form + "tap-node nameBox\ntype Kai\n");
    auto shoot = [&](const std::string& name, const std::string& renderer) {
        return runHost(common(name) + " --start-time '2026-12-24 21:00 UTC' --script " + quoted(play) + renderer +
                       " --screenshot " + quoted(dir_ / (name + ".png")));
    };
    std::string whyNoGles;
    const bool gles = stage::offscreenGlesAvailable(&whyNoGles);
    const HostRun chosen = shoot("default", "");
    const HostRun software = shoot("software", " --renderer software");
    for (const HostRun* run : {&chosen, &software}) {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        EXPECT_EQ(occurrences(run->output, "drawing with"), 1u) << run->output;
        EXPECT_EQ(occurrences(run->output, "GLES"), 0u) << "the engine said more about it:\n" << run->output;
    }
    EXPECT_NE(software.output.find("drawing with software (--renderer software)"), std::string::npos);
    if (gles) {
        EXPECT_NE(chosen.output.find("drawing with gles (the default where OpenGL ES can be had): OpenGL ES"),
                  std::string::npos) << chosen.output;
        const double difference = support::meanPictureDifference((dir_ / "default.png").string(),
                                                                 (dir_ / "software.png").string());
        // The back ends round scaled pictures and text differently: pictures
        // alike to the last bit would mean software drew both.
        EXPECT_GT(difference, 0.0) << "the default picture was not drawn by OpenGL ES";
        EXPECT_LT(difference, 1.0) << "the OpenGL ES picture shows another screen than the software one";
    } else {
        EXPECT_NE(chosen.output.find("drawing with software: no OpenGL ES here"), std::string::npos) << chosen.output;
    }

    // No EGL driver to be found (glvnd reads its vendors from this list): gles
    // asked for is a warning, not a failure, and the picture is still written.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null", 1);
    const HostRun without = shoot("without", " --renderer gles --log-level warn");
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(without.exitCode, 0) << without.output;
    EXPECT_EQ(occurrences(without.output, "drawing with"), 1u) << without.output;
    EXPECT_EQ(occurrences(without.output, "GLES"), 0u) << without.output;
    EXPECT_NE(without.output.find("--renderer gles: no OpenGL ES here ("), std::string::npos) << without.output;
    EXPECT_EQ(pngSize(dir_ / "without.png"), std::make_pair(640, 960));
}

// The back end is chosen by the first picture: a run that draws none never
// loads the OpenGL ES driver, and the game's own capture (the gift viewer's
// share) is a picture like any other.
TEST_F(DesktopHostRunTest, TheBackEndIsChosenWhenTheFirstPictureIsDrawn) {
    const HostRun idle = runHost(common("idle") + " --seconds 0.5");
    EXPECT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_EQ(occurrences(idle.output, "drawing with"), 0u) << idle.output;

    const fs::path share = script("share.txt", std::string(kFirstRun) +
                                                   "tap-node tabGift\nwait 0.5\ntap-node giftCell0\nwait 1\n"
                                                   "tap-node giftShare\nwait 0.5\n");
    const HostRun shared = runHost(common("share") + " --script " + quoted(share));
    EXPECT_EQ(shared.exitCode, 0) << shared.output;
    EXPECT_EQ(occurrences(shared.output, "drawing with"), 1u) << shared.output;
    EXPECT_EQ(pngSize(dir_ / "share" / "screenshot.png"), std::make_pair(640, 960));
}

TEST_F(DesktopHostRunTest, ResetKeepsTheOldStoreAsideAndDumpStoreShowsDecipheredValues) {
    const HostRun play = runHost(common() + " --start-time '2026-12-24 21:00:00 UTC' --script " +
                             quoted(script("play.txt", kFirstRun)));
    ASSERT_EQ(play.exitCode, 0) << play.output;

    const HostRun dump = runHost(common() + " --dump-store");
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    EXPECT_NE(dump.output.find("isFirstTime = 0\n"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("mySelectLanguage = 3\n"), std::string::npos) << dump.output;
    // The form was confirmed between 3.5 and 5 game seconds after the start time.
    const size_t at = dump.output.find("FirstPlayTime = ");
    ASSERT_NE(at, std::string::npos) << dump.output;
    const long firstPlay = std::atol(dump.output.c_str() + at + 16);
    EXPECT_GE(firstPlay, 1798146000L + 3);
    EXPECT_LE(firstPlay, 1798146000L + 5);

    const HostRun reset = runHost(common() + " --reset --dump-store");
    EXPECT_EQ(reset.exitCode, 0) << reset.output;
    EXPECT_EQ(reset.output.find(" = "), std::string::npos) << "a reset store still holds keys:\n" << reset.output;
    const size_t kept = reset.output.find("the old data is kept in ");
    ASSERT_NE(kept, std::string::npos) << reset.output;
    const std::string aside = reset.output.substr(kept + 24, reset.output.find('\n', kept) - kept - 24);
    EXPECT_EQ(fs::path(aside).parent_path(), dir_ / "data");
    const HostRun old = runHost("--log-level error --data-dir " + quoted(fs::path(aside)) + " --dump-store");
    EXPECT_NE(old.output.find("isFirstTime = 0\n"), std::string::npos) << old.output;

    // After the reset the game is a fresh install: --language skips the picker to the form.
    const HostRun fresh = runHost(common() + " --language en --script " +
                              quoted(script("fresh.txt", "wait 3.5\ntap-node nameBox\ntype Mio\n")));
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
}

// Two games on one data folder would each write their own view of the
// progress over the other's. While one runs, a second start is refused with
// the reason and listing the store still works; a game killed outright
// leaves nothing that keeps the folder shut.
TEST_F(DesktopHostRunTest, ASecondGameOnTheSameDataFolderIsRefused) {
    // The first game waits in its run on its own output: the trees of the
    // language picker, about 500 bytes each, fill the pipe (64 KB) that is
    // read only at the end.
    std::string steps = "wait 3.5\n";
    for (int i = 0; i < 3000; ++i) steps += "tree\n";
    const std::string first =
        toolCommand("velvetine", common() + " --start-time '2026-12-24 21:00:00 UTC' --script " +
                                     quoted(script("trees.txt", steps)));
    FILE* running = popen(first.c_str(), "r");
    ASSERT_NE(running, nullptr);
    char line[4096];
    ASSERT_NE(std::fgets(line, sizeof line, running), nullptr);
    EXPECT_NE(std::string(line).find("data folder"), std::string::npos) << line << " (said once the folder is held)";

    const HostRun second = runHost(common() + " --script " + quoted(script("first.txt", kFirstRun)));
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("is in use by another velvetine (process "), std::string::npos) << second.output;
    EXPECT_EQ(runHost(common() + " --dump-store").exitCode, 0);

    std::ifstream lockFile(dir_ / "data" / "velvetine.lock");
    long holder = 0;
    lockFile >> holder;
    ASSERT_GT(holder, 0);
    ::kill(static_cast<pid_t>(holder), SIGKILL);
    while (std::fgets(line, sizeof line, running) != nullptr) {
    }
    pclose(running);

    const HostRun after = runHost(common() + " --script " + quoted(script("first.txt", kFirstRun)));
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

// A folder where the lock file belongs: a game without the lock could mix
// its answers into another's, so it does not start. A folder given as the
// script is as unreadable as a missing file. A step line of 10 MB with a NUL
// in it is refused with a cut line.
TEST_F(DesktopHostRunTest, NoLockNoStartAFolderScriptAndAHugeLineAreRefused) {
    fs::create_directories(dir_ / "locked" / "velvetine.lock");
    const HostRun locked = runHost(common("locked") + " --script " + quoted(script("first.txt", kFirstRun)));
    EXPECT_EQ(locked.exitCode, 1) << locked.output;
    EXPECT_NE(locked.output.find("cannot open the lock file"), std::string::npos) << locked.output;
    EXPECT_FALSE(fs::exists(dir_ / "locked" / "settings.db")) << "the game ran without its lock";

    const HostRun folder = runHost(common() + " --script " + quoted(dir_));
    EXPECT_EQ(folder.exitCode, 2) << folder.output;
    EXPECT_NE(folder.output.find("cannot read the script"), std::string::npos) << folder.output;

    std::string huge = "hop" + std::string(10 * 1024 * 1024, 'x');
    huge[5] = '\0';
    const HostRun cut = runHost(common() + " --script " + quoted(script("huge.txt", "wait 1\n" + huge + "\n")));
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_NE(cut.output.find("huge.txt: line 2: unknown step \"hopxx\\x00x"), std::string::npos)
        << cut.output.substr(0, 400);
    EXPECT_LT(cut.output.size(), 4096u) << "the line was echoed whole";
    EXPECT_EQ(cut.output.find('\0'), std::string::npos);
}

// Under a file-size limit (a fake full disk) the store's writes fail: the game
// plays on, says progress is not saved, and the saved first run is still there.
TEST_F(DesktopHostRunTest, AFileSizeLimitLeavesTheSavedGameAndThePlayGoesOn) {
    const std::string start = " --start-time '2026-12-24 21:00:00 UTC'";
    ASSERT_EQ(runHost(common() + start + " --script " + quoted(script("first.txt", kFirstRun))).exitCode, 0);
    const HostRun before = runHost(common() + " --dump-store");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;  // under the store file: every write that grows a file fails
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const HostRun limited = runHost(common() + start + " --seconds 2 --script " +
                                    quoted(script("on.txt", "wait 3.5\ntap-node tabTalk\njump 10m\nwait 0.5\n")));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(limited.exitCode, 0) << limited.output;
    EXPECT_NE(limited.output.find("not saved"), std::string::npos) << limited.output;

    const HostRun after = runHost(common() + " --dump-store");
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find("myname = Kai\n"), std::string::npos) << after.output;
    EXPECT_EQ(fs::exists(dir_ / "data" / "settings.db.broken"), false);
    EXPECT_EQ(after.output, before.output) << "the saved values changed";
}

TEST_F(DesktopHostRunTest, AScriptGivesTheSameTreeAtEveryTimeScale) {
    // The splash hands over after 3 s and the fade takes 0.3 s; a large time
    // scale must not turn the wait into one long frame that skips them.
    const fs::path look = script("look.txt", "wait 3.5\ntree\ndump-store\n");
    const std::string start = " --start-time '2026-12-24 21:00 UTC' --script " + quoted(look);
    const HostRun normal = runHost(common("a") + start + " --log-level error");
    const HostRun fast = runHost(common("b") + start + " --log-level error --time-scale 1000");
    ASSERT_EQ(normal.exitCode, 0) << normal.output;
    EXPECT_NE(normal.output.find("OpeningScene"), std::string::npos) << normal.output;
    EXPECT_EQ(fast.output, normal.output);
}

// The README's example: contact 0's story played to its good ending, on a
// phone and on a tall phone with a notch band.
TEST_F(DesktopHostRunTest, TheExampleScriptPlaysContactZeroToItsEnding) {
    const fs::path example = fs::path(VELVETINE_SOURCE_DIR) / "hosts/desktop/scripts/contact0-ending.txt";
    struct Shape {
        const char* name;
        std::string options;
        std::pair<int, int> pixels;
    };
    const Shape shapes[] = {
        {"phone", "--frame 640x960", {640, 960}},
        {"tall", "--frame 1080x2340 --safe-insets 90,40", {1080, 2340}},
    };
    const fs::path before = fs::current_path();
    for (const Shape& shape : shapes) {
        // The script writes its pictures into the working folder.
        const fs::path folder = dir_ / shape.name;
        fs::create_directories(folder);
        fs::current_path(folder);
        const HostRun run = runHost(common(std::string(shape.name) + "-data") + " " + shape.options + " --script " +
                                    quoted(example));
        fs::current_path(before);
        EXPECT_EQ(run.exitCode, 0) << shape.name << "\n" << run.output;
        for (const char* stored : {"isEnd_M_0 = 1\n", "motion_M_0 = 100\n", "giftSee_M_0 = 0\n"})
            EXPECT_NE(run.output.find(stored), std::string::npos) << shape.name << ": no " << stored << run.output;
        for (const char* picture : {"contact0-first.png", "contact0-answered.png", "contact0-06.png", "contact0-12.png",
                                    "contact0-ending.png", "contact0-list.png"})
            EXPECT_EQ(pngSize(folder / picture), shape.pixels) << shape.name << ": " << picture;
        // The tree after `back`: the talk list without the conversation.
        const size_t list = run.output.find("contact0-list.png");
        ASSERT_NE(list, std::string::npos) << run.output;
        const std::string after = run.output.substr(list);
        EXPECT_NE(after.find("\"talkRow1\""), std::string::npos) << after;
        EXPECT_EQ(after.find("TalkLayer"), std::string::npos) << "back left the conversation open\n" << after;
    }
    // Both shapes' pictures on one sheet, as scripts/run makes it: a row each, every picture 420 high.
    std::string pictures;
    for (const Shape& shape : shapes)
        for (const char* step : {"first", "answered", "06", "12", "ending", "list"})
            pictures += " " + quoted(dir_ / shape.name / (std::string("contact0-") + step + ".png"));
    const ToolRun sheet =
        runTool("velvetine-contactsheet", "--columns 6 --height 420 " + quoted(dir_ / "sheet.png") + pictures);
    ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
    const std::pair<int, int> size = pngSize(dir_ / "sheet.png");
    EXPECT_EQ(size.second, 12 + 2 * (420 + 26 + 12));
    EXPECT_EQ(size.first, 12 + 6 * (280 + 12)) << "six cells as wide as a 640x960 picture at 420 high";
    EXPECT_NE(runTool("velvetine-contactsheet", quoted(dir_ / "bad.png") + " " + quoted(dir_ / "phone/data")).exitCode, 0);
}

// The bad ending by effect, not by slot, and its retry, with every check a
// script step: the run fails at the first check that does not hold.
TEST_F(DesktopHostRunTest, TheBadEndingScriptEndsBadlyAndRetries) {
    const fs::path bad = fs::path(VELVETINE_SOURCE_DIR) / "hosts/desktop/scripts/contact0-bad-ending.txt";
    for (const char* seed : {"1", "7"}) {
        // Another seed shows the answers in other slots; `answer bad` still finds the bad one.
        const HostRun run = runHost(common(std::string("bad-") + seed) + " --seed " + seed + " --script " + quoted(bad));
        EXPECT_EQ(run.exitCode, 0) << "seed " << seed << "\n" << run.output;
    }
}

// A blind player's first run: the script reads only what a screen reader is
// told and acts on items by their labels, at both phone shapes.
TEST_F(DesktopHostRunTest, TheReaderScriptPlaysTheFirstRunAndTwoAnswersBySemanticsAlone) {
    const fs::path reader = fs::path(VELVETINE_SOURCE_DIR) / "hosts/desktop/scripts/first-run-reader.txt";
    std::ifstream in(reader);
    std::string line;
    while (std::getline(in, line)) {
        const std::string step = line.substr(0, line.find(' '));
        EXPECT_TRUE(step.empty() || step == "#" || step == "wait" || step == "semantics" || step == "activate" ||
                    step == "type" || step == "until-question")
            << "the reader script uses a step a screen reader user has not: " << line;
    }
    for (const char* frame : {"--frame 640x960", "--frame 1080x2340 --safe-insets 90,40"}) {
        const HostRun run = runHost(common(frame[8] == '6' ? "phone" : "tall") + " " + frame +
                                    " --start-time '2026-12-24 20:00 UTC' --script " + quoted(reader));
        ASSERT_EQ(run.exitCode, 0) << frame << "\n" << run.output;
        for (const char* said : {"say: Hana: Hi! Sorry, is this the number from the flower shop order form?\n",
                                 "row \"Hana, 1 unread: Hi! Sorry, is this the number from the flower",
                                 "activated #", "button \"It is! You must be the florist. Hello!\"",
                                 "button \"I love them, they look so cheerful.\""})
            EXPECT_NE(run.output.find(said), std::string::npos) << frame << ": no " << said << "\n" << run.output;
        // The last listing: both answers in the timeline, the first one read, and the heart meter moved.
        const std::string last = run.output.substr(run.output.rfind("activated #"));
        for (const char* said : {"text \"You, read, 20:00: It is! You must be the florist. Hello!\"",
                                 "text \"You, 20:01: I love them, they look so cheerful.\"",
                                 "image \"affection 70 percent\"", "button \"Reply\""})
            EXPECT_NE(last.find(said), std::string::npos) << frame << ": no " << said << "\n" << last;
        // The conversation covers the main scene: its tabs are not read under it.
        EXPECT_EQ(last.find("\"Friends\""), std::string::npos) << frame << "\n" << last;
    }
}

// The whole game by one script: the story to its good ending, the gift from
// the ending and from the album, the friend tab's card, a retry, a gender
// switch, a language change and the starter pack, on both phone shapes.
TEST_F(DesktopHostRunTest, TheWholeGameScriptPlaysEveryTab) {
    const fs::path whole = fs::path(VELVETINE_SOURCE_DIR) / "hosts/desktop/scripts/whole-game.txt";
    const struct {
        const char* name;
        const char* options;
        std::pair<int, int> pixels;
    } shapes[] = {
        {"phone", "--frame 640x960", {640, 960}},
        {"tall", "--frame 1080x2340 --safe-insets 90,40", {1080, 2340}},
    };
    const fs::path before = fs::current_path();
    for (const auto& shape : shapes) {
        const fs::path folder = dir_ / (std::string("whole-") + shape.name);
        fs::create_directories(folder);
        fs::current_path(folder);
        const HostRun run = runHost(common(std::string("whole-") + shape.name + "-data") + " --log-level debug " +
                                    shape.options + " --script " + quoted(whole));
        fs::current_path(before);
        ASSERT_EQ(run.exitCode, 0) << shape.name << "\n" << run.output;
        // The story was retried after its ending, the gift's completion was counted, the
        // review prompt was shown, the player switched to female and to Japanese, and the
        // starter pack was bought from the desktop store, with remove-ads in it.
        for (const char* expected : {"isEnd_M_0 = 0\n", "SENT_TRACKING_MESSAGE = 1\n", "reviewSee = 2\n",
                                     "gender = 1\n", "mySelectLanguage = 0\n", "xsxs name: newbie-pack",
                                     "store: newbie-pack bought", "KEY_IAP_NEWBIE_PACK = 1\n",
                                     "KEY_IAP_REMOVE_ADS = 1\n"})
            EXPECT_NE(run.output.find(expected), std::string::npos) << shape.name << ": no " << expected << run.output;
        for (const char* picture : {"game-ending.png", "game-gift-from-ending.png", "game-gift-album.png",
                                    "game-friend-card.png", "game-friends-switched.png", "game-other-japanese.png",
                                    "game-purchase-dialog.png"})
            EXPECT_EQ(pngSize(folder / picture), shape.pixels) << shape.name << ": " << picture;
    }
}

}  // namespace
#endif
