// The desktop host's command line and play-through scripts, and one off-screen run.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HostOptions.h"
#include "HostScript.h"

namespace {

using desktop::parseOptions;
using desktop::parseScript;
using desktop::ScriptStep;

TEST(DesktopOptionsTest, GoodCommandLinesSetTheirOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<bool(const desktop::HostOptions&)> holds;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{}, [](auto& o) { return o.frame.width == 640 && o.frame.height == 960 && !o.offscreen && o.timeScale == 1; },
         "defaults"},
        {{"--frame", "1080x1920"}, [](auto& o) { return o.frame.width == 1080 && o.frame.height == 1920; }, "frame"},
        {{"--safe-insets", "44,34"},
         [](auto& o) { return o.hasSafeInsets && o.safeTop == 44 && o.safeBottom == 34; }, "safe insets"},
        {{"--tablet", "--offscreen"}, [](auto& o) { return o.tablet && o.offscreen; }, "flags"},
        {{"--language", "sh"}, [](auto& o) { return o.language == stage::Language::ChineseSH; }, "language sh"},
        {{"--language", "ja", "--country", "JP"},
         [](auto& o) { return o.language == stage::Language::Japanese && o.country == std::string("JP"); },
         "language and country"},
        {{"--time-scale", "60"}, [](auto& o) { return o.timeScale == 60; }, "time scale"},
        {{"--seconds", "2.5", "--screenshot", "a.png"},
         [](auto& o) { return o.seconds == 2.5 && o.screenshot == "a.png"; }, "seconds and screenshot"},
        {{"--data-dir", "d", "--settings", "s.json", "--script", "p.txt", "--resources", "r"},
         [](auto& o) { return o.dataDir == "d" && o.settingsFile == "s.json" && o.scriptFile == "p.txt" && o.resourcesDir == "r"; },
         "paths"},
        {{"--help"}, [](auto& o) { return o.help; }, "help"},
    };
    for (const Case& c : cases) {
        const desktop::ParsedOptions parsed = parseOptions(c.arguments);
        EXPECT_EQ(parsed.error, "") << c.what;
        EXPECT_TRUE(c.holds(parsed.options)) << c.what;
    }
}

TEST(DesktopOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> arguments;
        const char* errorPart;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--frame"}, "--frame needs a value"},
        {{"--frame", "640"}, "--frame expects WIDTHxHEIGHT"},
        {{"--frame", "0x960"}, "--frame expects WIDTHxHEIGHT"},
        {{"--frame", "640.5x960"}, "--frame expects WIDTHxHEIGHT"},
        {{"--safe-insets", "-1,0"}, "--safe-insets expects TOP,BOTTOM"},
        {{"--language", "xx"}, "unknown language code xx"},
        {{"--country", "JPN"}, "--country expects a two-letter code"},
        {{"--time-scale", "0"}, "--time-scale expects a number above 0"},
        {{"--time-scale", "fast"}, "--time-scale expects a number above 0"},
        {{"--seconds", "-3"}, "--seconds expects a number of seconds"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
    };
    for (const Case& c : cases) {
        const desktop::ParsedOptions parsed = parseOptions(c.arguments);
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos)
            << c.arguments[0] << ": expected \"" << c.errorPart << "\", got \"" << parsed.error << "\"";
    }
}

TEST(DesktopScriptTest, StepsAreReadInOrder) {
    const desktop::ParsedScript script = parseScript(
        "# pick a language\n"
        "wait 3.5\n"
        "\n"
        "tap 320 122\n"
        "  tap-node nameBox  \n"
        "type Mio  Tanaka\n"
        "shot out/first.png\n"
        "tree\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 6u);
    EXPECT_EQ(script.steps[0].kind, ScriptStep::Kind::Wait);
    EXPECT_EQ(script.steps[0].seconds, 3.5);
    EXPECT_EQ(script.steps[0].line, 2);
    EXPECT_EQ(script.steps[1].kind, ScriptStep::Kind::Tap);
    EXPECT_EQ(script.steps[1].x, 320.0f);
    EXPECT_EQ(script.steps[1].y, 122.0f);
    EXPECT_EQ(script.steps[2].kind, ScriptStep::Kind::TapNode);
    EXPECT_EQ(script.steps[2].text, "nameBox");
    EXPECT_EQ(script.steps[3].kind, ScriptStep::Kind::Type);
    EXPECT_EQ(script.steps[3].text, "Mio  Tanaka");  // inner spaces are typed
    EXPECT_EQ(script.steps[4].kind, ScriptStep::Kind::Shot);
    EXPECT_EQ(script.steps[4].text, "out/first.png");
    EXPECT_EQ(script.steps[5].kind, ScriptStep::Kind::Tree);
}

TEST(DesktopScriptTest, BadStepsNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown step \"jump\""},
        {"wait\n", "line 1: wait expects SECONDS"},
        {"wait -1\n", "line 1: wait expects SECONDS"},
        {"tap 10\n", "line 1: tap expects X Y"},
        {"tap 10 20 30\n", "line 1: tap expects X Y"},
        {"tap ten 20\n", "line 1: tap expects X Y"},
        {"\n\ntap-node\n", "line 3: tap-node expects a node name"},
        {"type\n", "line 1: type expects the text"},
        {"shot\n", "line 1: shot expects a file name"},
        {"tree now\n", "line 1: tree takes nothing"},
    };
    for (const Case& c : cases) {
        const desktop::ParsedScript parsed = parseScript(c.script);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.script << " gave \"" << parsed.error << "\"";
        EXPECT_TRUE(parsed.steps.empty()) << c.script;
    }
}

// Width and height from a PNG file's header; 0, 0 when it is not a PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || head[0] != 0x89 || head[1] != 'P') return {0, 0};
    auto big = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {big(16), big(20)};
}

int runHost(const std::string& arguments) {
    // Quoted, so a checkout whose path holds a space still finds the program.
    const std::string command = "'" + std::string(VELVETINE_BIN_DIR) + "/velvetine' " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopHostRunTest, OffscreenScriptRunsThroughTheFirstRunForm) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velvetine-host-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "play.txt") << "wait 4\n"
                                       "tap 320 122\n"  // the fourth language button: English
                                       "wait 0.5\n"
                                       "tap-node nameBox\n"
                                       "type Kai\n"
                                       "tap-node genderF\n"
                                       "tap-node confirmBtn\n"
                                       "wait 1\n"
                                       "shot " + (dir / "main.png").string() + "\n";
    const std::string common = "--offscreen --resources '" VELVETINE_BUILD_RESOURCES_DIR "' --data-dir " + (dir / "data").string();
    EXPECT_EQ(runHost(common + " --script " + (dir / "play.txt").string() + " --screenshot " + (dir / "end.png").string()), 0);
    EXPECT_EQ(pngSize(dir / "main.png"), std::make_pair(640, 960));
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(640, 960));

    // The form was confirmed, so the stored first-run flag now leads past it:
    // the name box is gone on the next start.
    std::ofstream(dir / "again.txt") << "wait 4\ntap-node nameBox\n";
    EXPECT_EQ(runHost(common + " --script " + (dir / "again.txt").string()), 1);

    // Another screen shape: the picture has the frame's pixels.
    EXPECT_EQ(runHost(common + " --frame 1080x1920 --seconds 1 --screenshot " + (dir / "tall.png").string()), 0);
    EXPECT_EQ(pngSize(dir / "tall.png"), std::make_pair(1080, 1920));

    EXPECT_EQ(runHost("--offscreen --frame 12"), 2);
    std::ofstream(dir / "bad.txt") << "wait 1\nhop\n";
    EXPECT_EQ(runHost(common + " --script " + (dir / "bad.txt").string()), 2);
    fs::remove_all(dir);
}

}  // namespace
#endif
