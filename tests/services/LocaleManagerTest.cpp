#include "services/LocaleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "stage/Log.h"

namespace {

using services_test::dataPath;

constexpr int kNotStored = -100;

class LocaleManagerTest : public services_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        stage::Device::setLanguage(stage::Language::English);
        stage::Device::setCountry("");
    }
    // A fresh manager, as at process start, over the given resource folders.
    LocaleManager& create(int choice, const std::vector<std::string>& folders = {"locale"}) {
        stage::FileLookup::setSearchPaths({});
        for (const std::string& f : folders) stage::FileLookup::addSearchPath(dataPath(f));
        if (choice != kNotStored) data().saveData("mySelectLanguage", choice, true);
        LocaleManager::destroyInstance();
        return *LocaleManager::getInstance();
    }
};

TEST_F(LocaleManagerTest, FileFollowsStoredChoiceOrDevice) {
    using stage::Language;
    const struct {
        int choice;
        Language language;
        const char* country;
        bool englishFileThere;
        const char* expected;
    } cases[] = {
        {kNotStored, Language::Chinese, "TW", false, "zh"},
        {kNotStored, Language::Chinese, "CN", false, "sh"},
        {kNotStored, Language::Chinese, "SG", false, "sh"},
        {kNotStored, Language::Chinese, "MY", false, "sh"},
        {kNotStored, Language::Chinese, "", false, "zh"},
        {kNotStored, Language::ChineseSH, "", false, "sh"},
        {kNotStored, Language::English, "US", true, "ja"},
        {kNotStored, Language::Japanese, "JP", false, "ja"},
        {-1, Language::Chinese, "CN", false, "sh"},
        {0, Language::Chinese, "CN", false, "ja"},
        {1, Language::English, "", false, "sh"},
        {2, Language::Chinese, "CN", false, "zh"},
        {3, Language::English, "", true, "en"},
        {3, Language::English, "", false, "ja"},
        {7, Language::English, "", true, "ja"},
        {-2, Language::Chinese, "CN", false, "ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice) + ", device " +
                     stage::Device::languageCode(c.language) + "/" + c.country +
                     (c.englishFileThere ? ", English file present" : ", no English file"));
        stage::SettingsStore::instance().remove("mySelectLanguage");
        stage::Device::setLanguage(c.language);
        stage::Device::setCountry(c.country);
        std::vector<std::string> folders = {"locale"};
        if (c.englishFileThere) folders.push_back("locale_en");
        LocaleManager& locale = create(c.choice, folders);
        EXPECT_EQ(locale.getString("LANG", "none"), c.expected);
        EXPECT_EQ(locale.loadedFile(), std::string("localized_") + c.expected + ".json");
    }
}

TEST_F(LocaleManagerTest, GetStringByKey) {
    LocaleManager& locale = create(0);
    const struct {
        std::string key;
        std::string defaultValue;
        std::string expected;
    } cases[] = {
        {"GREETING", "", "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf"},
        {"MISSING", "", "MISSING"},
        {"MISSING", "fallback", "fallback"},
        {"NAME", "", "NAME"},
        {"NUMBER", "fb", "fb"},
        {"EMPTY", "fb", ""},
        {"Case", "", "upper C"},
        {"case", "", "lower c"},
        {"CASE", "", "CASE"},
        {"DUP", "", "first"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string actual = locale.getString(c.key, c.defaultValue);
        EXPECT_EQ(actual, c.expected) << "key \"" << c.key << "\" default \"" << c.defaultValue << "\"";
    }
}

TEST_F(LocaleManagerTest, GetStringByIndexPath) {
    LocaleManager& locale = create(0);
    const struct {
        std::string key;
        std::vector<int> path;
        std::string expected;
    } cases[] = {
        {"NAME", {1, 2}, "\xe6\xa2\x85\xe5\xad\x90"},
        {"NAME", {0, 0}, "\xe5\xa4\xaa\xe9\x83\x8e"},
        {"NAME", {2, 0}, "fb"},
        {"NAME", {1, 3}, "fb"},
        {"NAME", {1}, "fb"},
        {"NAME", {}, "fb"},
        {"NAME", {-1, 0}, "fb"},
        {"NAME", {0, -1}, "fb"},
        {"NAME", {0, 0, 0}, "fb"},
        {"PLAIN", {5, 5}, "plain text"},
        {"PLAIN", {}, "plain text"},
        {"NUMBER", {0}, "fb"},
        {"DEEP", {0, 1, 1, 0}, "d"},
        {"DEEP", {0, 1, 1}, "fb"},
        {"MIXED", {1}, "fb"},
        {"MIXED", {2, 0}, "two"},
        {"MISSING", {0}, "fb"},
    };
    for (const auto& c : cases) {
        std::string path;
        for (int i : c.path) path += std::to_string(i) + " ";
        std::string actual = locale.getString(c.key, c.path, "fb");
        EXPECT_EQ(actual, c.expected) << "key \"" << c.key << "\" path [ " << path << "]";
    }
    EXPECT_EQ(locale.getString("MISSING", {0}, ""), "MISSING");
    EXPECT_EQ(locale.getStringFromArray(rapidjson::Value("text"), {0}, "fb"), "fb");
}

// A text shown as its key is a fault in the content; it is asked for on every
// rebuild, so it is logged once per key and file, not once per frame.
TEST_F(LocaleManagerTest, KeysShownForMissingTextsAreLoggedOncePerFile) {
    LocaleManager& locale = create(0);
    stage::LogCapture log;
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        locale.getString("MISSING", "");
        locale.getString("NAME", {2, 0}, "");
        locale.getString("OPTIONAL", "given default");
        locale.getResourceName("home/bg_blackout.png");
        locale.getString("GREETING", "");
    }
    EXPECT_EQ(log.count("no text for MISSING in localized_ja.json"), 1) << log.text();
    EXPECT_EQ(log.count("no text for NAME[2][0]"), 1) << log.text();
    EXPECT_FALSE(log.contains("OPTIONAL")) << "a caller's default is not a missing text";
    EXPECT_FALSE(log.contains("bg_blackout")) << "unmapped resource names are the rule";
    EXPECT_FALSE(log.contains("GREETING"));
    ASSERT_TRUE(locale.loadFromText(R"({"OTHER": "x"})"));
    locale.getString("MISSING", "");
    EXPECT_EQ(log.count("no text for MISSING"), 2) << "a new file is a new set of texts";
}

TEST_F(LocaleManagerTest, ResourceNamesMapOrComeBackUnchanged) {
    LocaleManager& locale = create(0);
    EXPECT_EQ(locale.getResourceName("footer/btn_footer_friend_off.png"), "JA/footer/btn_footer_friend_off.png");
    EXPECT_EQ(locale.getResourceName("TEXT_FILE"), "fonts/ja.ttf");
    EXPECT_EQ(locale.getResourceName("home/bg_blackout.png"), "home/bg_blackout.png");
}

TEST_F(LocaleManagerTest, ChangeLanguageFollowsTheNewChoiceWithoutAskingTheDevice) {
    LocaleManager& locale = create(kNotStored);
    EXPECT_EQ(locale.getString("LANG", ""), "ja");

    data().saveData("mySelectLanguage", 1, true);
    locale.changeLanguage();
    EXPECT_EQ(locale.getString("LANG", ""), "sh");
    EXPECT_EQ(locale.getString("NAME", {1, 2}, ""), "\xe5\xb7\xb1");
    EXPECT_EQ(locale.getString("TEXT_FILE", ""), "TEXT_FILE");  // nothing left of the Japanese file

    stage::Device::setLanguage(stage::Language::Chinese);
    stage::Device::setCountry("TW");
    data().saveData("mySelectLanguage", -1, true);
    locale.changeLanguage();
    EXPECT_EQ(locale.getString("LANG", ""), "ja");
}

TEST_F(LocaleManagerTest, UnusableFilesLeaveEveryLookupOnItsFallback) {
    const struct {
        const char* folder;
        const char* problem;
    } cases[] = {
        {"broken_bom", "byte-order mark"},
        {"broken_comment", "comment"},
        {"no_such_folder", "no language file at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        stage::LogCapture log;
        LocaleManager& locale = create(0, {c.folder});
        EXPECT_EQ(locale.getString("LANG", ""), "LANG");
        EXPECT_EQ(locale.getString("LANG", {0}, "fb"), "fb");
        EXPECT_EQ(log.count("LocaleManager:"), 1);
    }
}

TEST_F(LocaleManagerTest, ParsingIsStrict) {
    LocaleManager& locale = create(0);
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {R"({"LANG":"x"})", true},
        {" \n{\"LANG\" : \"x\"}\n ", true},
        {"\xef\xbb\xbf{\"LANG\":\"x\"}", false},
        {R"({"LANG":"x",})", false},
        {R"({'LANG':'x'})", false},
        {"{\"LANG\":\"x\"} /* c */", false},
        {R"({"LANG":"x"} {})", false},
        {R"({"LANG":NaN})", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(locale.loadFromText(c.text), c.accepted) << "text \"" << c.text << "\"";
        EXPECT_EQ(locale.getString("LANG", ""), c.accepted ? "x" : "LANG") << "text \"" << c.text << "\"";
    }
    // Valid JSON whose root is not an object parses but answers nothing.
    EXPECT_TRUE(locale.loadFromText(R"(["LANG"])"));
    EXPECT_EQ(locale.getString("LANG", ""), "LANG");
    EXPECT_EQ(locale.getString("LANG", {0}, ""), "LANG");
}

}  // namespace
