// The desktop host's command line, play-through scripts and small parts.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>

#include "DataFolder.h"
#include "DesktopStore.h"
#include "GameClock.h"
#include "EngineState.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "HostScript.h"
#include "RendererChoice.h"
#include "ScriptPlayer.h"
#include "services/DataManager.h"
#include "stage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using desktop::LogLevel;
using desktop::parseOptions;
using desktop::parseScript;
using desktop::ScriptStep;

TEST(DesktopOptionsTest, GoodCommandLinesSetTheirOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<bool(const desktop::HostOptions&)> holds;
        const char* what;
    };
    auto startsAt = [](int y, int mo, int d, int h, int mi, int s, const char* zone) {
        return [=](const desktop::HostOptions& o) {
            const auto& t = o.startTime;
            return t && t->year == y && t->month == mo && t->day == d && t->hour == h && t->minute == mi &&
                   t->second == s && t->zone == zone;
        };
    };
    const std::vector<Case> cases = {
        {{}, [](auto& o) { return o.frame.width == 640 && o.frame.height == 960 && !o.offscreen && o.timeScale == 1 &&
                                  !o.logLevel && !o.startTime && o.languageChoice == -1; },
         "defaults"},
        {{"--frame", "1080x1920"}, [](auto& o) { return o.frame.width == 1080 && o.frame.height == 1920; }, "frame"},
        {{"--frame", "16384x16384"}, [](auto& o) { return o.frame.width == 16384; }, "largest frame"},
        {{"--safe-insets", "44,34"},
         [](auto& o) { return o.hasSafeInsets && o.safeTop == 44 && o.safeBottom == 34; }, "safe insets"},
        {{"--tablet", "--offscreen", "--reset", "--dump-store", "--watch", "--art-labels", "--first-frame"},
         [](auto& o) {
             return o.tablet && o.offscreen && o.reset && o.dumpStore && o.watch && o.artLabels && o.firstFrame;
         },
         "flags"},
        {{"--language", "sh"},
         [](auto& o) { return o.language == stage::Language::ChineseSH && o.languageChoice == 1; }, "language sh"},
        {{"--language", "en", "--country", "JP"},
         [](auto& o) { return o.language == stage::Language::English && o.languageChoice == 3 && o.country == std::string("JP"); },
         "language and country"},
        {{"--time-scale", "60"}, [](auto& o) { return o.timeScale == 60; }, "time scale"},
        {{"--log-level", "debug"}, [](auto& o) { return o.logLevel == LogLevel::Debug; }, "log level"},
        {{"--seed", "4294967295"}, [](auto& o) { return o.seed == 4294967295u; }, "seed"},
        {{"--start-time", "2026-12-24 21:30"}, startsAt(2026, 12, 24, 21, 30, 0, ""), "start time"},
        {{"--start-time", "2028-02-29T23:59:59 Asia/Tokyo"}, startsAt(2028, 2, 29, 23, 59, 59, "Asia/Tokyo"),
         "start time with seconds and zone"},
        {{"--seconds", "2.5", "--screenshot", "a.PNG"},
         [](auto& o) { return o.seconds == 2.5 && o.screenshot == "a.PNG"; }, "seconds and screenshot"},
        {{"--data-dir", "d", "--settings", "s.json", "--script", "p.txt", "--resources", "r"},
         [](auto& o) { return o.dataDir == "d" && o.settingsFile == "s.json" && o.scriptFile == "p.txt" && o.resourcesDir == "r"; },
         "paths"},
        {{"--renderer", "software"}, [](auto& o) { return o.renderer == stage::RendererKind::Software; }, "software"},
        {{"--renderer", "gles"}, [](auto& o) { return o.renderer == stage::RendererKind::Gles; }, "gles"},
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
        {{"--frame", "640x16385"}, "larger than the largest frame, 16384 pixels a side"},
        {{"--safe-insets", "-1,0"}, "--safe-insets expects TOP,BOTTOM"},
        {{"--language", "xx"}, "unknown language code xx (ja, sh, zh or en)"},
        {{"--language", "fr"}, "unknown language code fr (ja, sh, zh or en)"},  // a device language, not the game's
        {{"--country", "JPN"}, "--country expects a two-letter code"},
        {{"--time-scale", "0"}, "--time-scale expects a number above 0"},
        {{"--time-scale", "fast"}, "--time-scale expects a number above 0"},
        {{"--time-scale", "100001"}, "at most 100000"},
        {{"--log-level", "loud"}, "--log-level expects error, warn, info or debug"},
        {{"--seed", "-1"}, "--seed expects a whole number"},
        {{"--seed", "1.5"}, "--seed expects a whole number"},
        {{"--seed", "4294967296"}, "--seed expects a whole number"},
        {{"--start-time", "tomorrow"}, "--start-time expects \"YYYY-MM-DD HH:MM[:SS] [ZONE]\""},
        {{"--start-time", "2026-12-24/21:30"}, "--start-time expects"},
        {{"--start-time", "2026-02-29 10:00"}, "is not a date and time that exists"},
        {{"--start-time", "2026-12-24 24:00"}, "is not a date and time that exists"},
        {{"--start-time", "2026-12-24 21:30 Mars/Olympus"}, "unknown time zone \"Mars/Olympus\""},
        {{"--start-time", "2026-12-24 21:30 ../../etc/passwd"}, "unknown time zone"},
        {{"--start-time", "2026-12-24 21:30:5x"}, "cannot read"},
        {{"--seconds", "-3"}, "--seconds expects a number of seconds"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--screenshot", "end.jpg"}, "--screenshot writes PNG: name the file NAME.png"},
        {{"--renderer", "vulkan"}, "--renderer expects software or gles; got vulkan"},
        {{"--renderer"}, "--renderer needs a value"},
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
        "wait 3.5   # the splash\n"
        "\n"
        "tap 320 122\n"
        "  tap-node nameBox  \n"
        "type Mio  Tanaka#1\n"
        "answer 2\n"
        "back\n"
        "until-question 600\n"
        "until-end 86400 # a day at most\n"
        "jump 5m\n"
        "jump next\n"
        "shot out/first.png\n"
        "tree\n"
        "dump-store\n");
    ASSERT_EQ(script.error, "");
    using Kind = ScriptStep::Kind;
    struct Expected {
        Kind kind;
        int line;
        double seconds;
        std::string text;
    };
    const std::vector<Expected> expected = {
        {Kind::Wait, 2, 3.5, ""},          {Kind::Tap, 4, 0, ""},
        {Kind::TapNode, 5, 0, "nameBox"},  {Kind::Type, 6, 0, "Mio  Tanaka#1"},  // inner spaces and a # inside a word are typed
        {Kind::Answer, 7, 0, ""},          {Kind::Back, 8, 0, ""},
        {Kind::UntilQuestion, 9, 600, ""}, {Kind::UntilEnd, 10, 86400, ""},
        {Kind::Jump, 11, 300, ""},         {Kind::Jump, 12, -1, ""},
        {Kind::Shot, 13, 0, "out/first.png"}, {Kind::Tree, 14, 0, ""},
        {Kind::DumpStore, 15, 0, ""},
    };
    ASSERT_EQ(script.steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.steps[i].kind, expected[i].kind) << "step " << i;
        EXPECT_EQ(script.steps[i].line, expected[i].line) << "step " << i;
        EXPECT_EQ(script.steps[i].seconds, expected[i].seconds) << "step " << i;
        EXPECT_EQ(script.steps[i].text, expected[i].text) << "step " << i;
    }
    EXPECT_EQ(script.steps[1].x, 320.0f);
    EXPECT_EQ(script.steps[1].y, 122.0f);
    EXPECT_EQ(script.steps[4].slot, 2);
    EXPECT_EQ(script.steps[4].effect, ScriptStep::Effect::BySlot);
}

TEST(DesktopScriptTest, StoryStepsAndChecksKeepTheirFields) {
    const desktop::ParsedScript script = parseScript(
        "start 3 12\n"
        "answer kind\nanswer bad\nanswer neutral\n"
        "expect-node ynYes\n"
        "expect-text talkText0   Hi!  How are you? # a comment\n"
        "expect-store motion_M_0 20\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 7u);
    using Kind = ScriptStep::Kind;
    EXPECT_EQ(script.steps[0].kind, Kind::Start);
    EXPECT_EQ(script.steps[0].contact, 3);
    EXPECT_EQ(script.steps[0].message, 12);
    EXPECT_EQ(script.steps[1].effect, ScriptStep::Effect::Kind);
    EXPECT_EQ(script.steps[2].effect, ScriptStep::Effect::Bad);
    EXPECT_EQ(script.steps[3].effect, ScriptStep::Effect::Neutral);
    EXPECT_EQ(script.steps[4].kind, Kind::ExpectNode);
    EXPECT_EQ(script.steps[4].text, "ynYes");
    EXPECT_EQ(script.steps[5].kind, Kind::ExpectText);
    EXPECT_EQ(script.steps[5].text, "talkText0");
    EXPECT_EQ(script.steps[5].value, "Hi!  How are you?");  // inner spaces are part of the text
    EXPECT_EQ(script.steps[6].kind, Kind::ExpectStore);
    EXPECT_EQ(script.steps[6].text, "motion_M_0");
    EXPECT_EQ(script.steps[6].value, "20");
}

TEST(DesktopScriptTest, BadStepsNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nhop 3\n", "line 2: unknown step \"hop\""},
        {"wait\n", "line 1: wait expects SECONDS"},
        {"wait -1\n", "line 1: wait expects SECONDS"},
        {"wait 1s\n", "line 1: wait expects SECONDS"},
        {"tap 10\n", "line 1: tap expects X Y"},
        {"tap 10 20 30\n", "line 1: tap expects X Y"},
        {"tap ten 20\n", "line 1: tap expects X Y"},
        {"\n\ntap-node\n", "line 3: tap-node expects a node name"},
        {"tap-node # the name box\n", "line 1: tap-node expects a node name"},
        {"type\n", "line 1: type expects the text"},
        {"answer\n", "line 1: answer expects SLOT 0, 1 or 2"},
        {"answer 3\n", "line 1: answer expects SLOT 0, 1 or 2"},
        {"back now\n", "line 1: back takes nothing"},
        {"until-question 0\n", "line 1: until-question expects SECONDS above 0"},
        {"until-end soon\n", "line 1: until-end expects SECONDS above 0"},
        {"jump 0\n", "line 1: jump expects a duration"},
        {"jump 2d\n", "line 1: jump expects a duration"},
        {"jump\n", "line 1: jump expects a duration"},
        {"shot\n", "line 1: shot expects a file name"},
        {"shot end.jpg\n", "line 1: shot writes PNG"},
        {"tree now\n", "line 1: tree takes nothing"},
        {"dump-store all\n", "line 1: dump-store takes nothing"},
        {"answer kindly\n", "line 1: answer expects SLOT 0, 1 or 2, or kind, bad or neutral"},
        {"start 0\n", "line 1: start expects CONTACT 0 to 9 and MESSAGE 0 to 20"},
        {"start 10 0\n", "line 1: start expects CONTACT 0 to 9"},
        {"start 0 21\n", "line 1: start expects CONTACT 0 to 9 and MESSAGE 0 to 20"},
        {"start 0 1.5\n", "line 1: start expects"},
        {"expect-node\n", "line 1: expect-node expects one node name"},
        {"expect-node a b\n", "line 1: expect-node expects one node name"},
        {"expect-text heartLabel\n", "line 1: expect-text expects NAME TEXT"},
        {"expect-store motion_M_0\n", "line 1: expect-store expects KEY VALUE"},
        // Far beyond any play-through: the frame count would overflow and the run hang.
        {"wait 1e308\n", "line 1: wait is at most 3600 seconds, got \"1e308\""},
        {"wait 3601\n", "line 1: wait is at most 3600 seconds"},
        {"until-question 1e308\n", "line 1: until-question is at most 2678400 seconds"},
        {"jump 1e305h\n", "line 1: jump is at most 2678400 seconds"},
        {"jump 745h\n", "line 1: jump is at most 2678400 seconds"},
    };
    for (const Case& c : cases) {
        const desktop::ParsedScript parsed = parseScript(c.script);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.script << " gave \"" << parsed.error << "\"";
        EXPECT_TRUE(parsed.steps.empty()) << c.script;
    }
}

TEST(DesktopScriptTest, WaitsNeverStepMoreThanASixtiethOfASecondAFrame) {
    const std::pair<double, long> cases[] = {{0, 0}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}, {3.5, 210}, {70, 4200}};
    for (const auto& [seconds, frames] : cases) EXPECT_EQ(desktop::ScriptPlayer::framesFor(seconds), frames) << seconds;
}

// A step line of megabytes, or one with a NUL or a line break in it, is shown
// cut and with its control bytes spelled out.
TEST(DesktopLogTest, LongLinesAreCutAndControlBytesSpelledOut) {
    const std::string japanese = "\xe3\x81\x82";  // one character of three bytes
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"tap-node nameBox", "tap-node nameBox"},
        {std::string("hop\0x\ny\x7f\tz", 10), "hop\\x00x\\x0ay\\x7f\tz"},
        {std::string(desktop::kMaxLineBytes, 'a'), std::string(desktop::kMaxLineBytes, 'a')},
        {std::string(10 * 1024 * 1024, 'a'),
         std::string(desktop::kMaxLineBytes, 'a') + "... (" + std::to_string(10 * 1024 * 1024 - desktop::kMaxLineBytes) +
             " more bytes)"},
        // Never cut inside a character.
        {std::string(desktop::kMaxLineBytes - 1, 'a') + japanese,
         std::string(desktop::kMaxLineBytes - 1, 'a') + "... (3 more bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::printableLine(c.line), c.shown) << c.line.substr(0, 40);
}

TEST(DesktopLogTest, GameLinesHaveTheirLevel) {
    const std::pair<const char*, LogLevel> cases[] = {
        {"GameScene: contact 2 unlocked in position 1", LogLevel::Info},
        {"settings: login host is not configured, the feature is off", LogLevel::Info},
        {"image not found: talk/none.png", LogLevel::Warn},
        {"SettingsStore: /x/settings.db was damaged; kept as /x/settings.db.broken and started a fresh store",
         LogLevel::Warn},
    };
    for (const auto& [line, level] : cases) EXPECT_EQ(desktop::levelOfGameLine(line), level) << line;
}

// Gles when it can be had and not refused; the fallback is news unless gles was asked for.
TEST(DesktopRendererChoiceTest, GlesWhereItCanBeHadSoftwareOtherwiseSaidInOneLine) {
    using stage::RendererKind;
    const desktop::GlesAttempt made{true, "OpenGL ES 3.2 Mesa / llvmpipe"};
    const desktop::GlesAttempt failed{false, "EGL has no surfaceless platform"};
    const struct {
        std::optional<RendererKind> asked;
        desktop::GlesAttempt attempt;
        RendererKind kind;
        LogLevel level;
        const char* line;
    } cases[] = {
        {std::nullopt, made, RendererKind::Gles, LogLevel::Info,
         "drawing with gles (the default where OpenGL ES can be had): OpenGL ES 3.2 Mesa / llvmpipe"},
        {std::nullopt, failed, RendererKind::Software, LogLevel::Info,
         "drawing with software: no OpenGL ES here (EGL has no surfaceless platform)"},
        {RendererKind::Gles, made, RendererKind::Gles, LogLevel::Info,
         "drawing with gles (--renderer gles): OpenGL ES 3.2 Mesa / llvmpipe"},
        {RendererKind::Gles, failed, RendererKind::Software, LogLevel::Warn,
         "--renderer gles: no OpenGL ES here (EGL has no surfaceless platform); drawing with software"},
        // Asked for software, gles is never tried: what the attempt says does not matter.
        {RendererKind::Software, made, RendererKind::Software, LogLevel::Info, "drawing with software (--renderer software)"},
    };
    for (const auto& c : cases) {
        const desktop::RendererChoice choice = desktop::chooseRenderer(c.asked, c.attempt);
        EXPECT_EQ(choice.kind, c.kind) << c.line;
        EXPECT_EQ(choice.level, c.level) << c.line;
        EXPECT_EQ(choice.line, c.line);
    }
}

std::string readDataFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velvetine-data-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// A reset stopped at any step (a kill) leaves the store and its journal
// together, whole, in the data folder or in the reset folder.
TEST_F(DataFolderTest, AResetStoppedAtAnyStepLeavesTheStoreWholeInOneFolder) {
    struct Stop {};
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(testing::Message() << "stopped after step " << stopAt);
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "pictures");
        std::ofstream(folder_ / "settings.db") << "store";
        std::ofstream(folder_ / "settings.db-wal") << "journal";
        std::ofstream(folder_ / "settings.db-shm") << "index";
        int steps = 0;
        std::string error;
        bool stopped = false;
        try {
            desktop::setDataAside(folder_.string(), 0, &error, [&] {
                if (++steps == stopAt) throw Stop{};
            });
        } catch (const Stop&) {
            stopped = true;
        }
        fs::path aside;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().rfind("reset-", 0) == 0) aside = entry.path();
        ASSERT_FALSE(aside.empty());
        const auto whole = [](const fs::path& at) {
            return readDataFile(at / "settings.db") == "store" && readDataFile(at / "settings.db-wal") == "journal";
        };
        EXPECT_TRUE(whole(folder_) || whole(aside)) << "the store was split";
        if (!stopped) {
            EXPECT_TRUE(whole(aside));
            EXPECT_FALSE(fs::exists(folder_ / "settings.db"));
            EXPECT_FALSE(fs::exists(folder_ / "settings.db-wal"));
            EXPECT_TRUE(fs::is_directory(aside / "pictures"));
            break;
        }
    }
}

TEST_F(DataFolderTest, ResetMovesEverythingIntoADatedFolderAndKeepsEarlierOnes) {
    std::ofstream(folder_ / "settings.db") << "store";
    std::ofstream(folder_ / "settings.db-wal") << "journal";
    fs::create_directories(folder_ / "reset-20261201-100000");
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 24;
    when.tm_hour = 21;
    when.tm_min = 5;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);

    std::string error;
    const fs::path aside = desktop::setDataAside(folder_.string(), stamp, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(aside.filename(), "reset-20261224-210509");
    EXPECT_TRUE(fs::exists(aside / "settings.db"));
    EXPECT_TRUE(fs::exists(aside / "settings.db-wal"));  // the journal stays beside its store
    EXPECT_FALSE(fs::exists(folder_ / "settings.db"));
    EXPECT_TRUE(fs::is_directory(folder_ / "reset-20261201-100000"));

    // A second reset in the same second gets its own folder; an empty folder has nothing to move.
    std::ofstream(folder_ / "settings.db") << "store 2";
    EXPECT_EQ(fs::path(desktop::setDataAside(folder_.string(), stamp, &error)).filename(), "reset-20261224-210509-2");
    EXPECT_EQ(desktop::setDataAside(folder_.string(), stamp, &error), "");
    EXPECT_EQ(desktop::setDataAside((folder_ / "missing").string(), stamp, &error), "");
    EXPECT_EQ(error, "");
}

TEST(DesktopWindowTitleTest, ShowsTheGameTimeTheClockSpeedAndAStoreThatDoesNotSave) {
    support::CleanEngine engine;  // the clock stands at 2026-01-01 00:00 UTC
    const char* zone = std::getenv("TZ");
    const std::string zoneBefore = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
        double scale;
        bool saves;
        const char* title;
    } cases[] = {
        {1, true, "Velvetine - 2026-01-01 00:00"},
        {60, true, "Velvetine - 2026-01-01 00:00 - clock x60"},
        {0.5, false, "Velvetine - 2026-01-01 00:00 - clock x0.5 - progress is not being saved"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::windowTitle(c.scale, c.saves), c.title);
    if (zone)
        setenv("TZ", zoneBefore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DesktopStoreListingTest, ValuesAreDecipheredAndPlainOnesMarked) {
    support::CleanEngine engine;
    DataManager::getInstance()->saveData("name", "Kai", true);
    DataManager::getInstance()->saveData("empty", "", true);  // deciphers to "", which is not a failure
    stage::SettingsStore::instance().setString("plain", "7");
    EXPECT_EQ(desktop::storeListing(), "empty = \nname = Kai\nplain = 7  (not enciphered)\n");
}

// Hears the store's answers as the game would.
struct HeardAnswers : stage::PurchasePluginListener {
    std::vector<std::string> heard;
    void onInitialized(bool ok) override { heard.push_back(ok ? "ready" : "unavailable"); }
    void onSuccess(const stage::PurchaseProduct& p) override { heard.push_back("bought " + p.name + " " + p.id); }
    void onFailure(const stage::PurchaseProduct& p, const std::string&) override { heard.push_back("failed " + p.name); }
    void onCanceled(const stage::PurchaseProduct& p) override { heard.push_back("cancelled " + p.name); }
    void onRestored(const stage::PurchaseProduct& p) override { heard.push_back("restored " + p.name); }
    void onRestoreComplete(bool ok, const std::string&) override { heard.push_back(ok ? "restore done" : "restore failed"); }
};

TEST(DesktopStoreTest, AnswersBetweenFramesWithTheChosenOutcome) {
    using desktop::PurchaseOutcome;
    const struct {
        PurchaseOutcome outcome;
        std::vector<std::string> heard;
    } cases[] = {
        {PurchaseOutcome::Succeed,
         {"ready", "bought newbie-pack desktop.newbie-pack", "restored newbie-pack", "restore done"}},
        {PurchaseOutcome::Fail, {"ready", "failed newbie-pack", "restore failed"}},
        {PurchaseOutcome::Cancel, {"ready", "cancelled newbie-pack", "restore failed"}},
    };
    for (const auto& c : cases) {
        desktop::DesktopStore store(c.outcome);
        HeardAnswers listener;
        store.setListener(&listener);
        store.init("");
        store.purchase("newbie-pack");
        store.restore();
        EXPECT_TRUE(listener.heard.empty()) << "nothing is answered inside the request";
        store.deliverAnswers();
        EXPECT_EQ(listener.heard, c.heard);
        EXPECT_EQ(store.pendingAnswers(), 0u);
    }
    EXPECT_EQ(parseOptions({"--purchases", "cancel"}).options.purchases, PurchaseOutcome::Cancel);
    EXPECT_EQ(parseOptions({}).options.purchases, PurchaseOutcome::Succeed);
    EXPECT_NE(parseOptions({"--purchases", "maybe"}).error.find("--purchases expects succeed, fail or cancel"),
              std::string::npos);
}

}  // namespace
#endif
