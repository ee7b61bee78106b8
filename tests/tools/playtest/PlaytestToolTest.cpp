// Runs velvetine-playtest as a writer does: its arguments, its exit codes, and
// the same seed giving the same JSON byte for byte whatever the number of workers.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

ToolRun runPlaytest(const std::string& arguments) { return runTool("velvetine-playtest", arguments); }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sampleContent() { return "'" + std::string(VELVETINE_BUILD_RESOURCES_DIR) + "'"; }

class PlaytestToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velvetine-playtest-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(PlaytestToolTest, TheSameSeedGivesTheSameJsonWithOneWorkerOrFour) {
    const std::string common = sampleContent() + " --players 40 --contacts 1,9 --double-speed --json ";
    for (const char* jobs : {"1", "4"}) {
        const ToolRun run = runPlaytest(common + "'" + file(std::string("seed-jobs") + jobs + ".json") + "' --jobs " + jobs);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    const ToolRun other =
        runPlaytest(common + "'" + file("other.json") + "' --jobs 4 --seed 2 --chart '" + file("chart.png") + "'");
    ASSERT_EQ(other.exitCode, 0) << other.output;
    const std::string one = readText(file("seed-jobs1.json"));
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(one, readText(file("seed-jobs4.json")));
    EXPECT_NE(one, readText(file("other.json")));

    // A PNG with a row for each gender and contact: 104 + 4 * 44 + 16 pixels high.
    const std::string png = readText(file("chart.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    const auto word = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(word(16), 1180u);
    EXPECT_EQ(word(20), 296u);
}

// Contact 9 of the sample: nineteen messages, so eighteen answers; mails before
// messages 14, 16 and 18 for a male player, 13 and 18 for a female one.
TEST_F(PlaytestToolTest, BestPlayersOfTheSampleGetEveryMailAndTheGoodEnding) {
    const ToolRun run = runPlaytest(sampleContent() + " --players 3 --contacts 9 --strategy best --habit instant --json '" +
                                    file("best.json") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    rapidjson::Document report;
    const std::string text = readText(file("best.json"));
    report.Parse(text.c_str(), text.size());
    ASSERT_TRUE(report.IsObject());
    const auto& stories = report["stories"];
    ASSERT_EQ(stories.Size(), 2u);
    for (rapidjson::SizeType i = 0; i < stories.Size(); ++i) {
        const auto& story = stories[i];
        SCOPED_TRACE(story["player"].GetString());
        const int mails = story["gender"].GetInt() == 0 ? 3 : 2;
        EXPECT_EQ(story["good"].GetInt(), 3);
        EXPECT_EQ(story["answers"]["min"].GetInt(), 18);
        EXPECT_EQ(story["answers"]["max"].GetInt(), 18);
        EXPECT_EQ(story["mails"]["min"].GetInt(), mails);
        EXPECT_EQ(story["mails"]["max"].GetInt(), mails);
        EXPECT_EQ(story["affection"]["median"].GetInt(), 100);
        EXPECT_EQ(story["findings"].Size(), 0u);
    }
}

TEST_F(PlaytestToolTest, BadArgumentsAreRefusedWithTheUsage) {
    const char* cases[] = {
        "",                                         // no content folder
        "--players 0",                              //
        "--strategy mixed:1.5",                     //
        "--habit weekends",                         //
        "--contacts 3,10",                          //
        "--gender 2",                               //
        "--start 25:00",                            //
        "--jobs",                                   // a value is missing
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const std::string content = std::string(arguments).empty() ? "" : sampleContent() + " ";
        const ToolRun run = runPlaytest(content + arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("usage: velvetine-playtest CONTENT_DIR"), std::string::npos);
    }
    const ToolRun missing = runPlaytest("'" + file("no such folder") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the content folder"), std::string::npos);
}

TEST_F(PlaytestToolTest, TheCheckFailsWithWhatAndTheSeedWhenATextIsMissing) {
    fs::copy_file(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/localized_ja.json", file("localized_ja.json"));
    // Drop the last message of one contact: every player who gets there meets the key.
    std::string text = readText(file("localized_ja.json"));
    const size_t at = text.find("\"QUESTION_F_6\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "\"QUESTION_F_6_GONE\"");
    std::ofstream(file("localized_ja.json"), std::ios::binary) << text;

    const ToolRun run = runPlaytest("'" + folder_.string() + "' --players 20 --contacts 6 --gender 0 --check --jobs 2");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("check failed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("missing-text at message 0 (QUESTION_F_6[0])"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--seed 1 --players 1"), std::string::npos) << run.output;
}

// A file the game would read as empty (or as Japanese, when missing) stops the
// run with the story check's words instead of a report of texts nobody wrote.
TEST_F(PlaytestToolTest, ALanguageFileThatDoesNotLoadStopsTheRunWithTheReason) {
    const std::string japanese = readText(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/localized_ja.json");
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"cut short", japanese.substr(0, japanese.size() / 2), "localized_ja.json: not valid JSON at line "},
        {"byte-order mark", "\xEF\xBB\xBF" + japanese, "localized_ja.json: starts with a byte-order mark"},
        {"missing", "", "localized_ja.json: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file("localized_ja.json"));
        if (!c.text.empty()) std::ofstream(file("localized_ja.json"), std::ios::binary) << c.text;
        const ToolRun run = runPlaytest("'" + folder_.string() + "' --players 2");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("NAME"), std::string::npos) << run.output;
    }
}

}  // namespace
