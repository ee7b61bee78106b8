#include "services/DataManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <locale>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ServicesTestSupport.h"
#include "services/DataEncryptor.h"
#include "stage/plugins/GamesServicePlugin.h"

namespace {

using services_test::StoreTest;

const std::string kStoreKey = "Tulip=rain%9";

std::string enciphered(const std::string& text, const std::string& key = kStoreKey) {
    return DataEncryptor::getInstance()->encrypt(text, key);
}

// A locale whose decimal separator is a comma: the text forms must not follow it.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }

private:
    std::locale previous_;
};

TEST(DataManagerText, TypedValuesHaveTheirTextForm) {
    GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimal));
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {DataManager::toText(0), "0"},
        {DataManager::toText(-42), "-42"},
        {DataManager::toText(1234567), "1234567"},
        {DataManager::toText(INT_MIN), "-2147483648"},
        {DataManager::toText(true), "1"},
        {DataManager::toText(false), "0"},
        {DataManager::toText(0.5f), "0.5"},
        {DataManager::toText(1.0f), "1"},
        {DataManager::toText(-2.25f), "-2.25"},
        {DataManager::toText(0.1f), "0.1"},
        {DataManager::toText(3.14159265f), "3.141593"},
        {DataManager::toText(123456789.0f), "1.234568e+08"},
        {DataManager::toText(0.00001f), "1e-05"},
        {DataManager::toText(0.1), "0.1"},
        {DataManager::toText(1.0 / 3.0), "0.3333333333333333"},
        {DataManager::toText(123456789012345678.0), "1.234567890123457e+17"},
        {DataManager::toText(2.0), "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(DataManagerText, ParsingTakesTheLeadingNumberOrGivesTheFailureValue) {
    GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimal));
    const struct {
        std::string text;
        int asInt;
        bool asBool;
        double asDouble;
    } cases[] = {
        {"50", 50, true, 50},
        {"  7", 7, true, 7},
        {"12abc", 12, true, 12},
        {"+5", 5, true, 5},
        {"0", 0, false, 0},
        {" 0", 0, false, 0},
        {"-1", -1, true, -1},
        {"2147483647", INT_MAX, true, 2147483647.0},
        {"-2147483648", INT_MIN, true, -2147483648.0},
        {"2147483648", -1, true, 2147483648.0},
        {"-2147483649", -1, true, -2147483649.0},
        {"abc", -1, true, 0},
        {"", -1, true, 0},
        {"0.5", 0, false, 0.5},
        {"1,5", 1, true, 1},
        {"1.234568e+08", 1, true, 1.234568e+08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(DataManager::parseInt(c.text), c.asInt);
        EXPECT_EQ(DataManager::parseBool(c.text), c.asBool);
        EXPECT_EQ(DataManager::parseDouble(c.text), c.asDouble);
        EXPECT_EQ(DataManager::parseFloat(c.text), static_cast<float>(c.asDouble));
    }
}

using DataManagerStore = StoreTest;

TEST_F(DataManagerStore, AbsentKeyLoadsTheDefaultForEveryType) {
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encipher flag set" : "encipher flag clear");
        EXPECT_EQ(data().loadData("absent", 17, encrypt), 17);
        EXPECT_EQ(data().loadData("absent", -1, encrypt), -1);
        EXPECT_EQ(data().loadData("absent", 2.5f, encrypt), 2.5f);
        EXPECT_EQ(data().loadData("absent", 0.25, encrypt), 0.25);
        EXPECT_TRUE(data().loadData("absent", true, encrypt));
        EXPECT_FALSE(data().loadData("absent", false, encrypt));
        EXPECT_EQ(data().loadData("absent", "fallback", encrypt), "fallback");
        EXPECT_EQ(data().loadData(std::string("absent"), std::string(), encrypt), "");
    }
    EXPECT_FALSE(store().has("absent"));
}

TEST_F(DataManagerStore, SavedValuesAreStoredEncipheredAndLoadBack) {
    data().saveData("count", 50, true);
    data().saveData("name", "Mika \xe2\x99\xa5", true);
    data().saveData("ratio", 0.1f, true);
    data().saveData("stamp", 1700000000.5, true);
    data().saveData("off", false, true);
    data().saveData("plain", 7, false);

    EXPECT_EQ(store().getString("count"), enciphered("50"));
    EXPECT_EQ(store().getString("plain"), "7");
    EXPECT_EQ(data().loadData("count", 0, true), 50);
    EXPECT_TRUE(data().loadData("count", false, true));
    EXPECT_EQ(data().loadData("name", "", true), "Mika \xe2\x99\xa5");
    EXPECT_EQ(data().loadData("ratio", 0.0f, true), 0.1f);
    EXPECT_EQ(data().loadData("stamp", 0.0, true), 1700000000.5);
    EXPECT_FALSE(data().loadData("off", true, true));
    EXPECT_EQ(data().loadData("plain", 0, false), 7);
}

TEST_F(DataManagerStore, EmptyTextStoresFourZeroBytesAndLoadsEmpty) {
    data().saveData("blank", "", true);
    EXPECT_EQ(store().getString("blank"), "AAAAAA==");
    EXPECT_EQ(data().loadData("blank", "default", true), "");
}

TEST_F(DataManagerStore, UnreadableStoredTextLoadsTheFailureValueOfEachType) {
    const struct {
        const char* name;
        std::string stored;
        int asInt;
        bool asBool;
        float asFloat;
        std::string asText;
    } cases[] = {
        {"enciphered non-number", enciphered("many"), -1, true, 0, "many"},
        {"enciphered 2147483648", enciphered("2147483648"), -1, true, 2147483648.0f, "2147483648"},
        {"written under another key", enciphered("50", "Lilac=sun%3!"), -1, true, 0, ""},
        {"damaged text", "%%not-base64%%", -1, true, 0, ""},
        {"written without encipher", "50", -1, true, 0, ""},
        {"single word block", "AAAAAA==", -1, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString("value", c.stored);
        EXPECT_EQ(data().loadData("value", 3, true), c.asInt);
        EXPECT_EQ(data().loadData("value", false, true), c.asBool);
        EXPECT_EQ(data().loadData("value", 1.5f, true), c.asFloat);
        EXPECT_EQ(data().loadData("value", 1.5, true), static_cast<double>(c.asFloat));
        EXPECT_EQ(data().loadData("value", "default", true), c.asText);
    }
}

TEST_F(DataManagerStore, FloatIsStoredRoundedToSevenDigits) {
    data().saveData("big", 123456789.0f, true);
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(store().getString("big"), kStoreKey), "1.234568e+08");
    EXPECT_EQ(data().loadData("big", 0.0f, true), 123456800.0f);
    EXPECT_NE(data().loadData("big", 0.0f, true), 123456789.0f);
}

TEST_F(DataManagerStore, LaterSaveWinsAndIsOnDiskWhenSaveReturns) {
    data().saveData("level", 1, true);
    data().saveData("level", 2, true);
    // A second connection sees only what reached the file.
    auto other = stage::SettingsStore::open(store().filePath());
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(other->getString("level"), kStoreKey), "2");
}

TEST_F(DataManagerStore, DatabaseModeStoresNothingAndLoadsDefaults) {
    data().saveData("kept", 5, true);
    data().setStorageMode(StorageMode::Database);
    data().saveData("kept", 9, true);
    data().saveData("fresh", "x", true);
    EXPECT_EQ(data().loadData("kept", 0, true), 0);
    EXPECT_EQ(data().loadDataDatabase("kept", "d"), "");
    data().setStorageMode(StorageMode::Local);
    EXPECT_EQ(data().loadData("kept", 0, true), 5);
    EXPECT_FALSE(store().has("fresh"));
}

TEST_F(DataManagerStore, UnknownModeSavesLocallyEnciphered) {
    data().setStorageMode(static_cast<StorageMode>(7));
    data().saveData("odd", 12, false);
    EXPECT_EQ(data().loadData("odd", 0, true), 0);  // loads outside Local read nothing
    data().setStorageMode(StorageMode::Local);
    EXPECT_EQ(store().getString("odd"), enciphered("12"));
    EXPECT_EQ(data().loadData("odd", 0, true), 12);
}

TEST_F(DataManagerStore, CloudModeHandsTheDocumentToTheGamesService) {
    stage::RecordingGamesServicePlugin& plugin = stage::RecordingGamesServicePlugin::install();
    data().onLoadGameData("{}");
    data().setStorageMode(StorageMode::Cloud);
    data().saveData("score", 10, true);
    data().saveData("name", "A \"quoted\" name", false);
    data().saveData("score", 11, true);

    EXPECT_EQ(plugin.savedGame("TestCloud"), R"({"score":"11","name":"A \"quoted\" name"})");
    EXPECT_EQ(plugin.recorded().count("saveGameData"), 3);
    EXPECT_EQ(data().loadData("score", 4, true), 4);
    EXPECT_EQ(data().loadDataCloud("score", "d"), "");
    EXPECT_FALSE(store().has("score"));
}

TEST_F(DataManagerStore, LoadedGameDataReplacesTheCloudDocumentOnlyWhenValid) {
    stage::RecordingGamesServicePlugin& plugin = stage::RecordingGamesServicePlugin::install();
    data().setStorageMode(StorageMode::Cloud);
    data().onLoadGameData(R"({"from":"cloud"})");
    EXPECT_EQ(data().cloudDocumentText(), R"({"from":"cloud"})");

    const char* rejected[] = {"not json", "{\"a\":", "", "{} trailing"};
    for (const char* text : rejected) {
        data().onLoadGameData(text);
        EXPECT_EQ(data().cloudDocumentText(), R"({"from":"cloud"})") << "input \"" << text << "\"";
    }
    data().onLoadGameData(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_EQ(data().cloudDocumentText(), R"({"from":"cloud"})") << "deeply nested data";

    // A document that is not an object becomes one on the next save.
    data().onLoadGameData("[1,2]");
    data().saveData("k", "v", false);
    EXPECT_EQ(plugin.savedGame("TestCloud"), R"({"k":"v"})");
}

TEST_F(DataManagerStore, AValueChangedInTheStoreBehindItsBackIsWhatLoadsAndSavesAgain) {
    data().saveData("count", 50, true);
    EXPECT_EQ(data().loadData("count", 0, true), 50);
    // Another writer (a restored backup) puts its own text under the key.
    store().setString("count", enciphered("51"));
    EXPECT_EQ(data().loadData("count", 0, true), 51);
    // Saving the earlier value again really stores it.
    data().saveData("count", 50, true);
    EXPECT_EQ(store().getString("count"), enciphered("50"));
    store().setString("count", enciphered("52"));
    data().saveData("count", 50, true);
    EXPECT_EQ(store().getString("count"), enciphered("50"));
    EXPECT_EQ(data().loadData("count", 0, true), 50);
}

TEST_F(DataManagerStore, CipherKeyComesFromTheBuildSettings) {
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(R"({"cipherKey":"Lilac=sun%3!"})", "test"));
    data().saveData("gift", 3, true);
    EXPECT_EQ(data().loadData("gift", 0, true), 3);
    BuildSettings::getInstance()->reset();
    EXPECT_EQ(data().loadData("gift", 0, true), -1);
}

// The restart check runs the test binary a second time: the child reads what
// the parent wrote, then writes a value of its own for the parent to read.
constexpr const char* kRestartFolder = "VELVETINE_RESTART_FOLDER";

TEST(DataManagerRestart, ChildProcessSide) {
    const char* folder = std::getenv(kRestartFolder);
    if (!folder) GTEST_SKIP() << "runs only as the second process of SecondProcessReadsWhatTheFirstWrote";
    stage::FileLookup::setWritablePath(folder);
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->loadData("restart_int", 0, true), -123);
    EXPECT_EQ(data->loadData("restart_float", 0.0f, true), 0.75f);
    EXPECT_EQ(data->loadData("restart_double", 0.0, true), 0.1);
    EXPECT_FALSE(data->loadData("restart_bool", true, true));
    EXPECT_EQ(data->loadData("restart_text", "", true), "\xe3\x81\x93\xe3\x82\x93");
    data->saveData("restart_child", "seen", true);
}

TEST_F(DataManagerStore, SecondProcessReadsWhatTheFirstWrote) {
    data().saveData("restart_int", -123, true);
    data().saveData("restart_float", 0.75f, true);
    data().saveData("restart_double", 0.1, true);
    data().saveData("restart_bool", false, true);
    data().saveData("restart_text", "\xe3\x81\x93\xe3\x82\x93", true);

    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // Started without a shell, so no character of a path can change the command.
    const std::string log = folder() + "/child.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::string filter = "--gtest_filter=DataManagerRestart.ChildProcessSide";
    // A cross build's program starts again through its emulator.
    std::string emulator = VELVETINE_TOOL_EMULATOR;
    std::vector<char*> arguments{exe, filter.data(), nullptr};
    if (!emulator.empty()) arguments.insert(arguments.begin(), emulator.data());
    // The parent's environment too: sanitizer options and the time zone.
    std::vector<std::string> variables{std::string(kRestartFolder) + "=" + folder()};
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, arguments[0], &files, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&files);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream childLog(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process failed:\n" << childLog.rdbuf();

    stage::SettingsStore::closeInstance();
    EXPECT_EQ(data().loadData("restart_child", "", true), "seen");
}

}  // namespace
