// The text sources against the committed language files, and every kind of
// writer's mistake reported at its file and line.
#ifdef VELVETINE_HAVE_TEXT_SOURCES
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TextSources.h"

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextSourcesTest, SourcesMakeExactlyTheCommittedLanguageFiles) {
    const fs::path root = VELVETINE_SOURCE_DIR;
    for (const char* language : textsources::kLanguages) {
        const textsources::LanguageTexts texts = textsources::buildLanguage((root / "tools/content").string(), language);
        for (const textsources::SourceError& error : texts.errors) ADD_FAILURE() << describe(error);
        const std::string committed = readWhole(root / "resources" / ("localized_" + std::string(language) + ".json"));
        EXPECT_TRUE(texts.json == committed)
            << "resources/localized_" << language << ".json differs from tools/content/" << language
            << "/: edit the sources and run velvetine-textgen, never the JSON";
    }
}

// A small language "xx" written into a folder of its own.
class TextSourcesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("textsources-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "xx");
        std::ofstream(folder_ / "localised_resources.txt") << "# pictures\nTL/TL_massage_off.png\n";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / "xx" / name) << text; }
    textsources::LanguageTexts build() { return textsources::buildLanguage(folder_.string(), "xx"); }
    std::string at(const std::string& name, int line) { return (folder_ / "xx" / name).string() + ":" + std::to_string(line); }

    fs::path folder_;
};

constexpr const char kArc[] =
    "@arc\n"
    "Q Hello, I am {name}, a {job}.\n"  // line 2
    "+ Nice\n- Go away\n= Hi\n"
    "Q Bye\n";  // line 6

constexpr const char kContact[] =
    "@contact F 0\n"
    "TALK_NAME = Ann\n"
    "JOB = baker\n"
    "STORY = 2\n"  // line 4
    "CLOSING = Farewell\n";

TEST_F(TextSourcesFixture, StoryTakesTheArcAndRemembersWhereEachTextWasWritten) {
    write("a_arc.txt", kArc);
    write("b_cast.txt", kContact);
    const textsources::LanguageTexts texts = build();
    ASSERT_TRUE(texts.errors.empty()) << describe(texts.errors.front());
    EXPECT_NE(texts.json.find("\"QUESTION_F_0\": [\"Hello, I am Ann, a baker.\", \"Farewell\"]"), std::string::npos)
        << texts.json;
    EXPECT_NE(texts.json.find("\"ANSWER_F_0\": [[\"Nice\", \"Go away\", \"Hi\"]]"), std::string::npos) << texts.json;

    struct Case {
        const char* key;
        std::vector<int> at;
        std::string expected;
    };
    const Case cases[] = {
        {"QUESTION_F_0", {0}, at("a_arc.txt", 2)},
        {"QUESTION_F_0", {1}, at("b_cast.txt", 5)},  // the contact's closing replaces the arc's
        {"ANSWER_F_0", {0, 1}, at("a_arc.txt", 4)},
        {"QUESTION_F_0", {7}, at("b_cast.txt", 4)},  // past the end: the array, set by STORY
        {"TALK_NAME", {0, 0}, at("b_cast.txt", 2)},
    };
    for (const Case& c : cases) {
        const textsources::SourceLine* found = textsources::findOrigin(texts, c.key, c.at);
        ASSERT_NE(found, nullptr) << textsources::originKey(c.key, c.at);
        EXPECT_EQ(found->file + ":" + std::to_string(found->line), c.expected) << textsources::originKey(c.key, c.at);
    }
    EXPECT_EQ(textsources::findOrigin(texts, "NO_SUCH_KEY", {}), nullptr);
}

TEST_F(TextSourcesFixture, EveryMistakeIsAnErrorAtItsLine) {
    struct Case {
        const char* name;
        std::string source;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"screen key twice", "@screen\nOK = Fine\nOK = Sure\n", 3, "OK again; line 2 set it already"},
        {"unknown screen key", "@screen\nGIFT_TAGG = Gifts\n", 2, "\"GIFT_TAGG\" is not a text the game reads"},
        {"screen line without =", "@screen\nOK Fine\n", 2, "expected KEY = text"},
        {"contact twice", "@contact F 1\nQ A\n@contact F 1\nQ B\n", 3, "@contact F 1 again; line 1 began it"},
        {"arc twice", "@arc\nQ A\n@arc\n", 3, "@arc again"},
        {"doubled answer", "@contact M 2\nQ One?\n+ Yes\n+ Yes!\n- No\n= So\nQ End\n", 4,
         "a second + answer for the message of line 2 (line 3 has the first)"},
        {"missing answer", "@contact M 2\nQ One?\n+ Yes\n= So\nQ End\n", 2, "lacks its - answer"},
        {"closing with answers", "@contact M 2\nQ One?\n+ Y\n- N\n= S\nQ End\n+ More\n", 7, "takes no answers"},
        {"answer before a message", "@contact F 3\n+ Yes\n", 2, "an answer needs a message (Q) before it"},
        {"unknown letter", "@contact X 0\n", 1, "expected @contact F|M NUMBER"},
        {"contact out of range", "@contact F 12\n", 1, "NUMBER 0 to 9"},
        {"header cut short", "@contact F\n", 1, "expected @contact F|M NUMBER"},
        {"unknown section", "@scren\n", 1, "unknown section \"@scren\""},
        {"text outside a section", "Q Hello\n", 1, "text outside a section"},
        {"unknown profile cell", "@contact F 0\nTALK_NAEM = Ann\n", 2, "\"TALK_NAEM\" is not a profile cell"},
        {"profile cell twice", "@contact F 0\nJOB = a\nJOB = b\n", 3, "JOB again; line 2 set it already"},
        {"profile cell in the arc", "@arc\nJOB = a\n", 2, "belongs in a @contact section"},
        {"story longer than the arc", std::string(kArc) + "@contact F 0\nSTORY = 5\n", 8, "needs an @arc of at least 5"},
        {"story without a number", "@contact F 0\nSTORY = many\n", 2, "expected STORY = N"},
        {"closing without a story", "@contact F 0\nQ End\nCLOSING = Bye\n", 3, "CLOSING needs STORY = N"},
        {"mails beyond the arc", std::string(kArc) + "@contact F 0\nMAILS = 1 0\n", 8, "MAILS asks for more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("story.txt", c.source);
        const textsources::LanguageTexts texts = build();
        ASSERT_FALSE(texts.errors.empty());
        EXPECT_TRUE(texts.json.empty());
        const std::string first = describe(texts.errors.front());
        EXPECT_EQ(first.rfind(at("story.txt", c.line) + ": ", 0), 0u) << first;
        EXPECT_NE(first.find(c.says), std::string::npos) << first;
    }
}

TEST_F(TextSourcesFixture, ErrorsAreCollectedAcrossFilesNotJustTheFirst) {
    write("a.txt", "@screen\nGIFT_TAGG = x\n");
    write("b.txt", "@contact F 0\nQ A\n+ a\n+ b\n");
    const textsources::LanguageTexts texts = build();
    ASSERT_GE(texts.errors.size(), 2u);
    EXPECT_EQ(texts.errors[0].where.file, (folder_ / "xx" / "a.txt").string());
    EXPECT_EQ(texts.errors[1].where.file, (folder_ / "xx" / "b.txt").string());
}

TEST_F(TextSourcesFixture, ATranslationIsStaleOnceItsEnglishChangesUntilConfirmed) {
    fs::create_directories(folder_ / "en");
    auto english = [&](const std::string& ok, const std::string& job) {
        std::ofstream(folder_ / "en/s.txt") << "@screen\nOK = " << ok << "\nTEXT_FILE = a.ttf\n@contact F 0\nJOB = " << job
                                            << "\nQ End\n";
    };
    write("s.txt", "@screen\nOK = D'accord\nTEXT_FILE = b.ttf\n@contact F 0\nJOB = Fleuriste\nQ Fin\n");
    english("Fine", "Florist");
    auto stale = [&] {
        std::vector<std::string> keys;
        const textsources::LanguageTexts en = textsources::buildLanguage(folder_.string(), "en");
        for (const textsources::StaleTranslation& text : textsources::staleTranslations(folder_.string(), en, build()))
            keys.push_back(text.key + (text.neverConfirmed ? " new" : " changed") + " " + text.english + " " +
                           std::to_string(text.where.line));
        return keys;
    };
    // Fonts and story texts are each language's own; screen texts and profile cells are translated.
    EXPECT_EQ(stale(), (std::vector<std::string>{"JOB[0,0] new Florist 5", "OK new Fine 2"}));
    const textsources::LanguageTexts en = textsources::buildLanguage(folder_.string(), "en");
    std::ofstream(folder_ / "xx" / textsources::kConfirmationsFile) << textsources::confirmationsText(en, build());
    EXPECT_TRUE(stale().empty());
    english("Okay", "Florist");
    EXPECT_EQ(stale(), (std::vector<std::string>{"OK changed Okay 2"}));
}

TEST_F(TextSourcesFixture, ALanguageWithoutSourcesIsAnErrorNotAnEmptyFile) {
    const textsources::LanguageTexts texts = textsources::buildLanguage(folder_.string(), "yy");
    ASSERT_EQ(texts.errors.size(), 1u);
    EXPECT_NE(texts.errors[0].message.find("no text sources"), std::string::npos);
}

}  // namespace
#endif
