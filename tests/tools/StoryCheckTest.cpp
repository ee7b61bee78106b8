// Runs velvetine-storycheck on the built sample content and on broken copies of it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool on one folder (none when empty), quoted.
ToolRun runStoryCheck(const std::string& folder) {
    return runTool("velvetine-storycheck", folder.empty() ? std::string() : "'" + folder + "'");
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Edits a language file through the DOM, for changes that keep it valid JSON.
void editJson(const fs::path& path, const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document document;
    const std::string text = readText(path);
    document.Parse(text.c_str(), text.size());
    ASSERT_TRUE(document.IsObject()) << path;
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    writeText(path, buffer.GetString());
}

void setString(rapidjson::Document& document, const char* key, const char* value) {
    document[key].SetString(value, document.GetAllocator());
}

class StoryCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = VELVETINE_BUILD_RESOURCES_DIR;
        ASSERT_TRUE(fs::exists(fs::path(source_) / "localized_en.json"))
            << "build the velvetine_resources target first";
        copy_ = fs::temp_directory_path() /
                ("storycheck-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(copy_);
        fs::create_directories(copy_);
        for (const char* lang : {"ja", "sh", "zh", "en"}) {
            const std::string name = std::string("localized_") + lang + ".json";
            fs::copy_file(fs::path(source_) / name, copy_ / name);
        }
        fs::copy_file(fs::path(source_) / "art-manifest.txt", copy_ / "art-manifest.txt");
        fs::copy(fs::path(source_) / "config", copy_ / "config", fs::copy_options::recursive);
        // Hard links keep the copy cheap; removing one leaves the original in place.
        fs::copy(fs::path(source_) / "artworks", copy_ / "artworks",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    void TearDown() override { fs::remove_all(copy_); }

    std::string source_;
    fs::path copy_;
};

TEST_F(StoryCheckTest, SampleContentIsComplete) {
    const ToolRun original = runStoryCheck(source_);
    EXPECT_EQ(original.exitCode, 0) << original.output;
    const ToolRun copied = runStoryCheck(copy_.string());
    EXPECT_EQ(copied.exitCode, 0) << copied.output;
}

TEST_F(StoryCheckTest, UsageErrorExitsWithTwo) {
    EXPECT_EQ(runStoryCheck("").exitCode, 2);
    // --help is a request for the usage, not a folder named "--help".
    for (const char* ask : {"--help", "-h"}) {
        const ToolRun help = runTool("velvetine-storycheck", ask);
        EXPECT_EQ(help.exitCode, 0) << help.output;
        EXPECT_NE(help.output.find("Usage: velvetine-storycheck [OPTIONS] CONTENT_DIR"), std::string::npos) << help.output;
    }
    const ToolRun missing = runStoryCheck((copy_ / "no-such-folder").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("is not a folder"), std::string::npos) << missing.output;
}

struct BrokenCase {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::vector<std::string> expectedLines;  // each must appear in the output
};

TEST_F(StoryCheckTest, BrokenContentIsReportedWithFileKeyAndExpectation) {
    const std::vector<BrokenCase> cases = {
        {"missing script key",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) { d.RemoveMember("QUESTION_F_3"); });
         },
         {"localized_en.json: QUESTION_F_3: missing; expected an array of 20 texts"}},
        {"missing screen key",
         [](const fs::path& dir) {
             editJson(dir / "localized_sh.json", [](rapidjson::Document& d) { d.RemoveMember("TEXT_SHARE_DESC_4"); });
         },
         {"localized_sh.json: TEXT_SHARE_DESC_4: missing; expected a non-empty text"}},
        {"one answer set short",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) { d["ANSWER_M_6"].PopBack(); });
         },
         {"localized_en.json: ANSWER_M_6: expected an array of 20 arrays of 3 texts, found an array of 19"}},
        {"an inner array short",
         [](const fs::path& dir) {
             editJson(dir / "localized_ja.json", [](rapidjson::Document& d) { d["ANSWER_F_9"][4].PopBack(); });
         },
         {"localized_ja.json: ANSWER_F_9: expected an array of 3 texts at index 4, found an array of 2"}},
        {"a text where an array belongs",
         [](const fs::path& dir) {
             editJson(dir / "localized_zh.json", [](rapidjson::Document& d) { setString(d, "SPANSWER_M_9", "x"); });
         },
         {"localized_zh.json: SPANSWER_M_9: expected an array of 4 texts, found a text"}},
        {"empty profile cell",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) { d["JOB"][1][7].SetString(""); });
         },
         {"localized_en.json: JOB: expected a non-empty text at index 1,7, found an empty text"}},
        {"duplicate key",
         [](const fs::path& dir) {
             std::string text = readText(dir / "localized_en.json");
             text.insert(text.find('{') + 1, "\n \"TALK_TAG\": \"Chat\",");
             writeText(dir / "localized_en.json", text);
         },
         {"localized_en.json: TALK_TAG: appears twice"}},
        {"bad JSON",
         [](const fs::path& dir) {
             const std::string text = readText(dir / "localized_ja.json");
             writeText(dir / "localized_ja.json", text.substr(0, text.size() / 2));
         },
         {"localized_ja.json: not valid JSON at line "}},
        {"byte-order mark",
         [](const fs::path& dir) {
             writeText(dir / "localized_sh.json", "\xEF\xBB\xBF" + readText(dir / "localized_sh.json"));
         },
         {"localized_sh.json: starts with a byte-order mark"}},
        {"missing language file", [](const fs::path& dir) { fs::remove(dir / "localized_zh.json"); },
         {"localized_zh.json: missing"}},
        {"missing picture", [](const fs::path& dir) { fs::remove(dir / "artworks/TL/tl_fukidashi_3.png"); },
         {"art-manifest.txt: TL/tl_fukidashi_3.png: missing picture"}},
        {"picture that is not a PNG",
         [](const fs::path& dir) {
             fs::remove(dir / "artworks/home/header_bg.png");
             writeText(dir / "artworks/home/header_bg.png", "GIF89a");
         },
         {"art-manifest.txt: home/header_bg.png: is not a PNG file"}},
        {"picture cut short",
         [](const fs::path& dir) {
             const std::string png = readText(dir / "artworks/TL/tl_hart_frame.png");
             fs::remove(dir / "artworks/TL/tl_hart_frame.png");
             writeText(dir / "artworks/TL/tl_hart_frame.png", png.substr(0, 60));
         },
         {"art-manifest.txt: TL/tl_hart_frame.png: cannot be shown (cut short)"}},
        {"picture with a changed byte",
         [](const fs::path& dir) {
             std::string png = readText(dir / "artworks/TL/tl_hart_M_max.png");
             png[png.find("IDAT") + 10] ^= 0x20;
             fs::remove(dir / "artworks/TL/tl_hart_M_max.png");
             writeText(dir / "artworks/TL/tl_hart_M_max.png", png);
         },
         {"art-manifest.txt: TL/tl_hart_M_max.png: cannot be shown (damaged IDAT chunk)"}},
        {"picture too large for the game",
         [](const fs::path& dir) {
             std::string png = readText(dir / "artworks/TL/tl_hart_max.png");
             png.replace(16, 8, std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8));  // 20000 by 20000
             fs::remove(dir / "artworks/TL/tl_hart_max.png");
             writeText(dir / "artworks/TL/tl_hart_max.png", png);
         },
         {"art-manifest.txt: TL/tl_hart_max.png: cannot be shown (20000x20000 is more than 8192 a side)"}},
        {"localised picture mapped to a missing file",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json",
                      [](rapidjson::Document& d) { setString(d, "TL/TL_massage_off.png", "EN/TL/none.png"); });
         },
         {"localized_en.json: TL/TL_massage_off.png: names the picture \"EN/TL/none.png\", which is not in the content"}},
        {"missing localised picture without a text of its own",
         [](const fs::path& dir) {
             editJson(dir / "localized_ja.json", [](rapidjson::Document& d) { d.RemoveMember("opening/btn_top_on.png"); });
             fs::remove(dir / "artworks/opening/btn_top_on.png");
         },
         {"localized_ja.json: opening/btn_top_on.png: names the picture \"opening/btn_top_on.png\""}},
        {"missing font",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) { setString(d, "TEXT_FILE_B", "fonts/none.ttf"); });
         },
         {"localized_en.json: TEXT_FILE_B: names the font \"fonts/none.ttf\""}},
        {"message too long for every bubble",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) {
                 std::string text;
                 for (int i = 0; i < 40; ++i) text += "so many words ";
                 d["QUESTION_F_0"][3].SetString(text.c_str(), d.GetAllocator());
             });
         },
         {"localized_en.json: QUESTION_F_0: the text at index 3 takes", "but there is no TL/tl_fukidashi_"}},
        {"story one message longer than its contact's",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) {
                 d["QUESTION_F_2"].PushBack(rapidjson::Value("One more?", d.GetAllocator()), d.GetAllocator());
             });
         },
         {"localized_en.json: QUESTION_F_2: has 21 messages, but this contact's story is 20 long"}},
        {"answer too long for the chooser's button",
         [](const fs::path& dir) {
             editJson(dir / "localized_ja.json", [](rapidjson::Document& d) {
                 d["ANSWER_M_4"][2][1].SetString("見たよ!同じ空を見てたんだね。今日の空は本当にきれいで、雲の形がまるで動物"
                                                 "みたいだったから、写真を撮ってあなたに送ろうと思っていたところなんだ。"
                                                 "明日も晴れるといいね、一緒に散歩できたらうれしいな",
                                                 d.GetAllocator());
             });
         },
         {"localized_ja.json: ANSWER_M_4: the answer at index 2,1 does not fit its button"}},
        {"settings file with a repeated key",
         [](const fs::path& dir) {
             std::string text = readText(dir / "config/settings.json");
             fs::remove(dir / "config/settings.json");
             writeText(dir / "config/settings.json", text.insert(text.find('{') + 1, "\n \"supportEmail\": \"a@b\","));
         },
         {"config/settings.json: supportEmail: appears twice"}},
        {"body font without the built-in sender name's characters",
         [](const fs::path& dir) {
             editJson(dir / "localized_en.json",
                      [](rapidjson::Document& d) { setString(d, "TEXT_FILE", "fonts/DejaVuSans.ttf"); });
         },
         {"localized_en.json: the built-in family name: uses U+6C34", "of TEXT_FILE does not have"}},
        {"two mail senders with one name",
         [](const fs::path& dir) {
             // Male player: "TALK_NAME" of contact 9 and "NAME" of contact 5 pick sender pictures 1 and 2.
             editJson(dir / "localized_en.json", [](rapidjson::Document& d) {
                 d["NAME"][0][5].SetString(d["TALK_NAME"][0][9].GetString(), d.GetAllocator());
             });
         },
         {"localized_en.json: NAME: the mail senders 1 and 2 of player gender 0 share the name \"Rei\""}},
    };
    const fs::path clean = copy_;
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.name);
        const fs::path dir = clean.string() + "-" + std::to_string(&broken - cases.data());
        fs::remove_all(dir);
        fs::copy(clean, dir, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        // A language file edit must not reach the shared original through a hard link.
        for (const char* lang : {"ja", "sh", "zh", "en"}) {
            const fs::path file = dir / (std::string("localized_") + lang + ".json");
            const std::string text = readText(file);
            fs::remove(file);
            writeText(file, text);
        }
        broken.breakIt(dir);
        const ToolRun run = runStoryCheck(dir.string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const std::string& line : broken.expectedLines)
            EXPECT_NE(run.output.find(line), std::string::npos) << "expected: " << line << "\noutput:\n" << run.output;
        fs::remove_all(dir);
    }
}

// Built from the text sources, a problem is reported at the line the writer
// wrote, and a line of the shared story once for all the contacts it makes.
TEST_F(StoryCheckTest, SourcesAreCheckedAndReportedAtTheirLines) {
    const fs::path sources = copy_.string() + "-sources";
    fs::remove_all(sources);
    fs::copy(fs::path(VELVETINE_SOURCE_DIR) / "tools/content", sources, fs::copy_options::recursive);
    // The line that starts the nth time with `start`, and its number.
    auto lineOf = [](const fs::path& file, const std::string& start, int nth = 1) {
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (line.rfind(start, 0) == 0 && --nth == 0) return number;
        return 0;
    };
    // Each contact has its own first messages; the arc's third message is shared by all twenty.
    const fs::path arc = sources / "ja/arc.txt";
    const int answerLine = lineOf(arc, "+ ", 3);
    ASSERT_GT(answerLine, 0);
    {
        std::istringstream lines(readText(arc));
        std::string text, line;
        for (int number = 1; std::getline(lines, line); ++number)
            text += line + (number == answerLine ? "。今日の空は本当にきれいで、雲の形がまるで動物みたいだったから、写真を撮ってあなたに送ろうと思っていたところなんだ。明日も晴れるといいね、一緒に散歩できたらうれしいな\n" : "\n");
        writeText(arc, text);
    }
    const fs::path screen = sources / "en/screen.txt";
    const int tagLine = lineOf(screen, "GIFT_TAG = ");
    ASSERT_GT(tagLine, 0);
    {
        std::string text = readText(screen);
        text.replace(text.find("GIFT_TAG = "), 11, "GIFT_TAGG = ");
        writeText(screen, text);
    }

    const ToolRun run = runTool("velvetine-storycheck", "--sources '" + sources.string() + "' '" + copy_.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    for (const std::string& expected :
         {arc.string() + ":" + std::to_string(answerLine) + ": localized_ja.json: ANSWER_F_0: the answer at index 2,0 does not fit",
          std::string("(and the same in 19 more texts made from this line)"),
          screen.string() + ":" + std::to_string(tagLine) + ": \"GIFT_TAGG\" is not a text the game reads"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << "expected: " << expected << "\noutput:\n" << run.output;
    fs::remove_all(sources);
}

// The report as JSON: counts for every contact and language, and a translation
// whose English changed since it was confirmed, at the translation's line.
TEST_F(StoryCheckTest, JsonHasCountsAndStaleTranslations) {
    const fs::path sources = copy_.string() + "-stale";
    fs::remove_all(sources);
    fs::copy(fs::path(VELVETINE_SOURCE_DIR) / "tools/content", sources, fs::copy_options::recursive);
    // Every translation confirmed against the English as it is, then one English text changed.
    ASSERT_EQ(runTool("velvetine-textgen", "--sources '" + sources.string() + "' --confirm ja sh zh").exitCode, 0);
    std::string screen = readText(sources / "en/screen.txt");
    screen.replace(screen.find("GIFT_TAG = Gifts"), 16, "GIFT_TAG = Presents");
    writeText(sources / "en/screen.txt", screen);
    const fs::path json = copy_.string() + "-report.json";

    const ToolRun run = runTool("velvetine-storycheck", "--sources '" + sources.string() + "' --json '" + json.string() +
                                                            "' '" + copy_.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << "a stale translation is no problem of the content\n" << run.output;
    EXPECT_NE(run.output.find("ja/screen.txt:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(": ja: GIFT_TAG: the English changed to \"Presents\""), std::string::npos) << run.output;

    rapidjson::Document report;
    const std::string text = readText(json);
    report.Parse(text.c_str(), text.size());
    ASSERT_TRUE(report.IsObject()) << text;
    ASSERT_TRUE(report["staleTranslations"].IsArray());
    EXPECT_EQ(report["staleTranslations"].Size(), 3u) << text;  // ja, sh and zh
    EXPECT_STREQ(report["staleTranslations"][0]["key"].GetString(), "GIFT_TAG");
    ASSERT_TRUE(report["counts"].IsArray());
    EXPECT_EQ(report["counts"].Size(), 4u * 20u);
    for (const auto& count : report["counts"].GetArray()) {
        EXPECT_GT(count["characters"].GetInt(), 100) << count["language"].GetString() << " " << count["contact"].GetString();
        EXPECT_LE(count["words"].GetInt(), count["characters"].GetInt());
    }
    EXPECT_TRUE(report["problems"].IsArray() && report["problems"].Empty());
    fs::remove_all(sources);
    fs::remove(json);
}

}  // namespace
