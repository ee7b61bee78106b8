#include "stage/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "StoreFaults.h"
#include "StoreTestFiles.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace {

using stage::SettingsStore;
using store_test::TempFolder;
using store_test::fileSize;
using store_test::readFile;
using store_test::writeFile;

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

float floatFromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Every value must come back identical from the cache and, after a reopen, from the file.
template <typename T, typename Set, typename Get, typename Same>
void checkRoundTrip(const std::vector<T>& values, Set set, Get get, Same same, const char* what) {
    TempFolder folder;
    std::string path = folder.file("settings.db");
    {
        auto store = SettingsStore::open(path);
        for (size_t i = 0; i < values.size(); ++i) set(*store, "key" + std::to_string(i), values[i]);
        for (size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(testing::Message() << what << " #" << i << " before reopen");
            EXPECT_TRUE(same(get(*store, "key" + std::to_string(i)), values[i]));
        }
    }
    auto store = SettingsStore::open(path);
    for (size_t i = 0; i < values.size(); ++i) {
        T actual = get(*store, "key" + std::to_string(i));
        EXPECT_TRUE(same(actual, values[i])) << what << " #" << i << ": expected " << testing::PrintToString(values[i])
                                             << ", got " << testing::PrintToString(actual);
    }
}

TEST(SettingsStoreRoundTrip, FloatsKeepEveryBit) {
    using L = std::numeric_limits<float>;
    std::vector<float> values{0.0f,        -0.0f,         1.0f,          -1.5f,          L::min(),
                              L::max(),    L::lowest(),   L::denorm_min(), -L::denorm_min(), L::epsilon(),
                              L::infinity(), -L::infinity(), L::quiet_NaN(), floatFromBits(0x7fc12345u), 0.1f,
                              123456789.0f};
    checkRoundTrip<float>(
        values, [](SettingsStore& s, const std::string& k, float v) { s.setFloat(k, v); },
        [](SettingsStore& s, const std::string& k) { return s.getFloat(k, 42.0f); },
        [](float a, float b) { return bitsOf(a) == bitsOf(b); }, "float");
}

TEST(SettingsStoreRoundTrip, DoublesKeepEveryBit) {
    using L = std::numeric_limits<double>;
    std::vector<double> values{0.0,        -0.0,          0.1,           1.0 / 3.0,    L::min(),
                               L::max(),   L::lowest(),   L::denorm_min(), -L::denorm_min(), L::epsilon(),
                               L::infinity(), -L::infinity(), L::quiet_NaN(), 9007199254740993.0, -1e-300};
    checkRoundTrip<double>(
        values, [](SettingsStore& s, const std::string& k, double v) { s.setDouble(k, v); },
        [](SettingsStore& s, const std::string& k) { return s.getDouble(k, 42.0); },
        [](double a, double b) { return bitsOf(a) == bitsOf(b); }, "double");
}

TEST(SettingsStoreRoundTrip, IntsAndBools) {
    std::vector<int> ints{0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    checkRoundTrip<int>(
        ints, [](SettingsStore& s, const std::string& k, int v) { s.setInt(k, v); },
        [](SettingsStore& s, const std::string& k) { return s.getInt(k, 7); }, [](int a, int b) { return a == b; },
        "int");
    std::vector<bool> bools{true, false};
    checkRoundTrip<bool>(
        bools, [](SettingsStore& s, const std::string& k, bool v) { s.setBool(k, v); },
        // The opposite default shows that the stored value, not the default, came back.
        [&](SettingsStore& s, const std::string& k) { return s.getBool(k, k == "key1"); },
        [](bool a, bool b) { return a == b; }, "bool");
}

TEST(SettingsStoreRoundTrip, TextsKeepEveryByte) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    std::vector<std::string> values{
        "",
        "plain",
        "日本語のテキスト、絵文字 😀 と結合文字 é",
        "简体中文 / 繁體中文",
        std::string("embedded\0zero", 13),
        everyByte,
        std::string(1 << 20, 'x'),
        "'; DROP TABLE settings; --",
        "  leading and trailing spaces  ",
    };
    checkRoundTrip<std::string>(
        values, [](SettingsStore& s, const std::string& k, const std::string& v) { s.setString(k, v); },
        [](SettingsStore& s, const std::string& k) { return s.getString(k, "default"); },
        [](const std::string& a, const std::string& b) { return a == b; }, "text");
}

TEST(SettingsStore, StoredEmptyTextIsNotTheDefault) {
    TempFolder folder;
    auto store = SettingsStore::open(folder.file("s.db"));
    store->setString("empty", "");
    EXPECT_TRUE(store->has("empty"));
    EXPECT_EQ(store->getString("empty", "default"), "");
    EXPECT_EQ(store->getString("absent", "default"), "default");
}

TEST(SettingsStore, MissingKeysGiveTheDefaultOfEveryType) {
    TempFolder folder;
    auto store = SettingsStore::open(folder.file("s.db"));
    EXPECT_FALSE(store->has("k"));
    EXPECT_TRUE(store->getBool("k", true));
    EXPECT_EQ(store->getInt("k", -9), -9);
    EXPECT_EQ(store->getFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store->getDouble("k", 3.25), 3.25);
    EXPECT_EQ(store->getString("k", "d"), "d");
}

TEST(SettingsStore, ReadingUnderAnotherTypeConvertsOrGivesTheDefault) {
    TempFolder folder;
    auto store = SettingsStore::open(folder.file("s.db"));
    store->setString("digits", "12");
    store->setString("word", "twelve");
    store->setString("tooBig", "2147483648");
    store->setString("decimal", "2.5");
    store->setInt("int", 5);
    store->setBool("bool", true);
    store->setDouble("double", 2.75);
    store->setFloat("float", 0.5f);
    // Numbers no int can hold: converting them would be undefined.
    store->setDouble("hugeDouble", 1e300);
    store->setDouble("belowInt", -3e9);
    store->setFloat("hugeFloat", 1e30f);

    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        double asDouble;
        const char* asText;
    };
    const Case cases[] = {
        {"digits", 12, true, 12.0, "12"},    {"word", -1, false, -1.0, "twelve"},
        {"tooBig", -1, true, 2147483648.0, "2147483648"}, {"decimal", -1, false, 2.5, "2.5"},
        {"int", 5, true, 5.0, "5"},          {"bool", 1, true, 1.0, "true"},
        {"double", 2, true, 2.75, "2.75"},   {"float", 0, true, 0.5, "0.5"},
        {"hugeDouble", -1, true, 1e300, "1.0000000000000001e+300"}, {"belowInt", -1, true, -3e9, "-3000000000"},
        {"hugeFloat", -1, true, static_cast<double>(1e30f), "1.00000002e+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->getBool(c.key, false), c.asBool);
        EXPECT_EQ(store->getDouble(c.key, -1.0), c.asDouble);
        EXPECT_EQ(store->getString(c.key, "?"), c.asText);
    }
}

TEST(SettingsStore, LaterSetWinsAndTypeMayChange) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    {
        auto store = SettingsStore::open(path);
        store->setInt("k", 1);
        store->setString("k", "now text");
        store->setInt("n", 1);
        store->setInt("n", 2);
    }
    auto store = SettingsStore::open(path);
    EXPECT_EQ(store->getString("k"), "now text");
    EXPECT_EQ(store->getInt("n"), 2);
}

TEST(SettingsStore, RemoveIsKeptAcrossReopen) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    {
        auto store = SettingsStore::open(path);
        store->setInt("gone", 1);
        store->setInt("kept", 2);
        store->remove("gone");
        store->remove("never there");
        EXPECT_FALSE(store->has("gone"));
    }
    auto store = SettingsStore::open(path);
    EXPECT_FALSE(store->has("gone"));
    EXPECT_EQ(store->getInt("gone", -5), -5);
    EXPECT_EQ(store->getInt("kept"), 2);
    store->setString("a first", "x");
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"a first", "kept"}));  // sorted, the removed key gone
}

TEST(SettingsStore, KeysThatAreNotPrintableAsciiAreRefusedWithALogLine) {
    TempFolder folder;
    auto store = SettingsStore::open(folder.file("s.db"));
    const std::string bad[] = {"", "caf\xc3\xa9", std::string("a\0b", 3), "tab\tkey", "new\nline"};
    for (const std::string& key : bad) {
        SCOPED_TRACE(testing::PrintToString(key));
        stage::LogCapture capture;
        store->setInt(key, 1);
        EXPECT_FALSE(store->has(key));
        EXPECT_EQ(capture.count("refused"), 1);
    }
    // Quotes and SQL-looking text are ordinary key characters.
    store->setInt("it's \"quoted\" -- ; DROP TABLE settings", 3);
    EXPECT_EQ(store->getInt("it's \"quoted\" -- ; DROP TABLE settings"), 3);
}

// Until a checkpoint, the journal only grows, and only on a real write: its
// size shows whether a set (or a flush) wrote anything.
TEST(SettingsStore, SettingTheStoredValueWritesNothing) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    auto store = SettingsStore::open(path);
    store->setInt("i", 1);
    store->setFloat("f", -0.0f);
    store->setString("s", "same");
    ASSERT_TRUE(store->flush());
    const long long journal = fileSize(path + "-wal");
    ASSERT_GT(journal, 0);

    store->setInt("i", 1);
    store->setFloat("f", -0.0f);
    store->setString("s", "same");
    EXPECT_EQ(fileSize(path + "-wal"), journal) << "an unchanged value was written";
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(fileSize(path + "-wal"), journal) << "a flush with nothing new wrote";

    store->setFloat("f", 0.0f);  // +0 differs from -0 in its bits: a real change
    EXPECT_GT(fileSize(path + "-wal"), journal);
}

// The journal is kept between sessions and rewritten from its head after
// each checkpoint, so after many writes it holds frames of older rounds
// behind the newest: none of them may come back. Closing folds it into the
// file, so the file alone (a backup, or a store closed by an earlier version,
// which removed its journal) holds every value too.
TEST(SettingsStore, ClosingFoldsTheJournalIntoTheFile) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    const auto textFor = [](int round, int key) { return std::string(3000, char('a' + key)) + std::to_string(round); };
    for (int session = 0; session < 3; ++session) {
        auto store = SettingsStore::open(path);
        for (int round = 0; round < 150; ++round)
            for (int key = 0; key < 3; ++key) store->setString("k" + std::to_string(key), textFor(session * 1000 + round, key));
        store->remove("gone");
        if (session == 0) store->setString("gone", "soon removed");
        EXPECT_TRUE(store->flush());
    }
    TempFolder alone;
    std::filesystem::copy_file(path, alone.file("s.db"));
    for (const std::string& file : {path, alone.file("s.db")}) {
        SCOPED_TRACE(file == path ? "with its journal" : "the file alone");
        auto store = SettingsStore::open(file);
        for (int key = 0; key < 3; ++key) EXPECT_EQ(store->getString("k" + std::to_string(key)), textFor(2149, key));
        EXPECT_FALSE(store->has("gone"));
    }
}

TEST(SettingsStore, SharedInstanceLivesInTheWritablePath) {
    TempFolder folder;
    stage::FileLookup::setWritablePath(folder.path());
    SettingsStore::closeInstance();
    SettingsStore::instance().setInt("shared", 11);
    EXPECT_EQ(SettingsStore::instance().filePath(), folder.file("settings.db"));
    SettingsStore::closeInstance();
    EXPECT_EQ(SettingsStore::instance().getInt("shared"), 11);
    SettingsStore::closeInstance();
    stage::FileLookup::reset();
}

// ---- groups of changes -----------------------------------------------------

// What another reader of the file sees: only committed rows.
bool committed(const std::string& path, const std::string& key) { return support::storeRows(path).count(key) > 0; }

TEST(SettingsStoreGroup, ChangesReachTheFileTogetherWhenTheOutermostGroupEnds) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    auto store = SettingsStore::open(path);
    store->setInt("old", 1);
    {
        SettingsStore::Group outer(*store);
        store->setInt("a", 1);
        store->remove("old");
        {
            SettingsStore::Group inner(*store);
            store->setString("b", "two");
        }
        EXPECT_EQ(store->getString("b"), "two") << "reads inside a group see its sets";
        EXPECT_FALSE(store->has("old"));
        EXPECT_FALSE(committed(path, "b")) << "an inner group must not commit the outer one";
        EXPECT_FALSE(store->flush()) << "nothing of the group is durable yet";
        EXPECT_FALSE(committed(path, "a"));
        EXPECT_TRUE(committed(path, "old"));
    }
    EXPECT_TRUE(committed(path, "a"));
    EXPECT_TRUE(committed(path, "b"));
    EXPECT_FALSE(committed(path, "old"));
    store.reset();
    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("a"), 1);
    EXPECT_EQ(reopened->getString("b"), "two");
}

TEST(SettingsStoreGroup, AGroupOfUnchangedValuesWritesNothing) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    auto store = SettingsStore::open(path);
    store->setInt("a", 1);
    store->setString("b", "x");
    const long long journal = fileSize(path + "-wal");
    {
        SettingsStore::Group group(*store);
        store->setInt("a", 1);
        store->setString("b", "x");
        store->remove("never stored");
    }
    EXPECT_EQ(fileSize(path + "-wal"), journal);
}

// A disk that fills in the middle of a group: none of it is in the file, the
// values stay readable, and once there is room flush() stores all of them.
TEST(SettingsStoreGroup, AFailedGroupIsAllOrNothingAndFlushRetriesItWhole) {
    support::installStoreFaults();
    for (support::StoreFault fault : {support::StoreFault::DiskFull, support::StoreFault::IoError}) {
        SCOPED_TRACE(fault == support::StoreFault::DiskFull ? "disk full" : "I/O error");
        TempFolder folder;
        std::string path = folder.file("s.db");
        auto store = SettingsStore::open(path);
        store->setInt("before", 1);
        const std::string big(20000, 'p');  // several pages, so the failure can land inside the group
        for (long point : {1L, 2L, 3L}) {
            SCOPED_TRACE(testing::Message() << "fault at point " << point);
            stage::LogCapture capture;
            {
                SettingsStore::Group group(*store);
                support::armStoreFault(fault, point);
                store->setString("g1", big + std::to_string(point));
                store->setInt("g2", static_cast<int>(point));
                store->remove("before");
            }
            EXPECT_TRUE(capture.contains("cannot")) << "a failed group must be logged";
            support::disarmStoreFaults();
            auto rows = support::storeRows(path);
            EXPECT_EQ(rows.count("g2"), point == 1 ? 0u : 1u) << "the earlier group's values, or none";
            if (point > 1) {
                EXPECT_EQ(rows["g2"], "2:" + std::to_string(point - 1)) << "a part of the group landed";
            }
            EXPECT_EQ(store->getInt("g2"), point) << "the cache keeps the group's values";
            EXPECT_FALSE(store->has("before"));
            EXPECT_TRUE(store->flush());
            rows = support::storeRows(path);
            EXPECT_EQ(rows["g1"], "5:" + big + std::to_string(point));
            EXPECT_EQ(rows["g2"], "2:" + std::to_string(point));
            EXPECT_EQ(rows.count("before"), 0u);
            store->setInt("before", 1);
        }
    }
}

// The log line of a failed write names what failed, whichever step it failed
// at; a statement run after the failure must not turn it into "not an error".
TEST(SettingsStoreGroup, AFailedWriteIsLoggedWithItsCause) {
    support::installStoreFaults();
    const struct {
        const char* name;
        std::function<void(SettingsStore&)> operation;
    } operations[] = {
        {"a set", [](SettingsStore& store) { store.setString("k", std::string(20000, 's')); }},
        {"a group",
         [](SettingsStore& store) {
             SettingsStore::Group group(store);
             store.setInt("a", 1);
             store.setInt("b", 2);
         }},
        {"a flush", [](SettingsStore& store) { store.flush(); }},
    };
    const struct {
        support::StoreFault fault;
        const char* cause;
    } faults[] = {{support::StoreFault::DiskFull, "full"}, {support::StoreFault::IoError, "I/O error"}};
    for (const auto& operation : operations) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(testing::Message() << operation.name << ", " << fault.cause);
            TempFolder folder;
            auto store = SettingsStore::open(folder.file("s.db"));
            store->setInt("before", 1);
            stage::LogCapture capture;
            support::armStoreFault(fault.fault, 1);
            operation.operation(*store);
            support::disarmStoreFaults();
            EXPECT_TRUE(capture.contains(fault.cause)) << capture.text();
            EXPECT_FALSE(capture.contains("not an error")) << capture.text();
        }
    }
}

// A disk with room for the values but not for a journal that grows: the store
// keeps saving. Fresh, the journal's checkpoints keep it to about 1 MB. Made
// earlier, with no journal kept beside it (as every close removed it before
// journals were kept), on a disk that others have filled since: the journal
// is folded into the file and cut back when a write finds the disk full.
// Groups and single sets.
TEST(SettingsStoreFullDisk, ADiskWithRoomForTheValuesKeepsEverySave) {
    support::installStoreFaults();
    const std::string value(100, 'v');
    auto keyOf = [](int i) { return "key" + std::to_string(i); };
    const struct {
        const char* name;
        bool madeEarlier;      // the store's pages exist before the disk fills
        long long spareBytes;  // room beside the values (fresh: the whole disk)
    } cases[] = {{"a fresh store on a small disk", false, 1536 * 1024}, {"an earlier store on a disk filled since", true, 16 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("s.db");
        if (c.madeEarlier) {
            {
                auto store = SettingsStore::open(path);
                for (int i = 0; i < 600; ++i) store->setString(keyOf(i), value + "0");
            }
            ASSERT_EQ(::unlink((path + "-wal").c_str()), 0);
        }
        support::limitStoreDisk(c.madeEarlier ? fileSize(path) + c.spareBytes : c.spareBytes);
        stage::LogCapture capture;
        {
            auto store = SettingsStore::open(path);
            for (int i = 0; i < 600; ++i) {
                if (i % 2 == 0) {
                    SettingsStore::Group group(*store);
                    store->setString(keyOf(i), value + "1");
                    store->setInt("count", i);
                } else {
                    store->setString(keyOf(i), value + "1");
                }
                ASSERT_TRUE(store->savesChanges()) << "save " << i << " failed; disk used " << support::storeDiskUsed()
                                                   << "\n" << capture.text();
            }
            EXPECT_TRUE(store->flush());
        }
        support::limitStoreDisk(0);
        EXPECT_FALSE(capture.contains("cannot")) << capture.text();
        const auto rows = support::storeRows(path);
        for (int i = 0; i < 600; ++i) EXPECT_EQ(rows.at(keyOf(i)), "5:" + value + "1") << keyOf(i);
        EXPECT_EQ(rows.at("count"), "2:598");
    }
}

// ---- damaged files ---------------------------------------------------------

std::string validStoreBytes(const TempFolder& folder, int values) {
    std::string path = folder.file("source.db");
    {
        auto store = SettingsStore::open(path);
        for (int i = 0; i < values; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return readFile(path);
}

TEST(SettingsStoreDamage, DamagedFilesAreSetAsideAndAFreshStoreStarts) {
    TempFolder folder;
    std::string valid = validStoreBytes(folder, 200);
    ASSERT_GT(valid.size(), 16384u);
    std::string randomBytes;
    uint32_t x = 12345;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        randomBytes += static_cast<char>(x >> 24);
    }
    std::string scribbled = valid;
    for (size_t i = 4096; i < scribbled.size(); i += 7) scribbled[i] = static_cast<char>(scribbled[i] ^ 0x5a);
    // The schema format number (bytes 44 to 47) above what SQLite reads: a plain
    // "unsupported file format" error rather than a corruption code.
    std::string unknownFormat = valid;
    unknownFormat[47] = 5;

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"random bytes", randomBytes},
        {"truncated to half", valid.substr(0, valid.size() / 2 + 100)},
        {"header only", valid.substr(0, 100)},
        {"scribbled pages", scribbled},
        {"unknown schema format", unknownFormat},
        {"text file", "key=value\nother=1\n"},
        // Passes a quick check; its "count" row is there twice, out of key order.
        {"a key stored twice", readFile(VELVETINE_TEST_DATA_DIR "/engine/store_key_twice.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.file("case" + std::to_string(&c - cases) + ".db");
        writeFile(path, c.bytes);
        stage::LogCapture capture;
        auto store = SettingsStore::open(path);
        EXPECT_EQ(capture.count("damaged"), 1) << capture.text();
        EXPECT_TRUE(readFile(path + ".broken") == c.bytes) << "the damaged file must be kept as it was";
        EXPECT_FALSE(store->has("key0"));
        store->setInt("fresh", 1);
        EXPECT_TRUE(store->flush());
        store.reset();
        capture.clear();
        EXPECT_EQ(SettingsStore::open(path)->getInt("fresh"), 1);
        EXPECT_EQ(capture.count("damaged"), 0) << "the fresh store must not look damaged";
    }
}

// A journal that is not ours (or was scribbled on) is ignored by its checksums;
// the flushed values in the file itself stay.
TEST(SettingsStoreDamage, AScribbledJournalLosesNothingFlushed) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    {
        auto store = SettingsStore::open(path);
        store->setInt("flushed", 9);
        ASSERT_TRUE(store->flush());
    }
    writeFile(path + "-wal", std::string(5000, '\x5a'));
    writeFile(path + "-shm", std::string(100, '\x01'));
    stage::LogCapture capture;
    auto store = SettingsStore::open(path);
    EXPECT_EQ(store->getInt("flushed"), 9);
    store->setInt("after", 1);
    store.reset();
    EXPECT_EQ(SettingsStore::open(path)->getInt("after"), 1);
    EXPECT_EQ(capture.text(), "");
}

// Something that is not a file where the store belongs is moved aside and a
// fresh store starts. A pipe or a device must not be opened at all: reading a
// pipe that nobody writes waits for ever.
TEST(SettingsStoreDamage, AFolderPipeOrDeviceInPlaceOfTheFileIsMovedAside) {
    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
        std::function<bool(const std::string&)> keptAside;  // what the moved thing must still be
    } cases[] = {
        {"a folder",
         [](const std::string& path) {
             if (::mkdir(path.c_str(), 0755) != 0) return false;
             writeFile(path + "/inside.txt", "keep me");
             return true;
         },
         [](const std::string& aside) { return readFile(aside + "/inside.txt") == "keep me"; }},
        {"a pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; },
         [](const std::string& aside) {
             struct stat info {};
             return ::lstat(aside.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
         }},
        {"a link to a device", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; },
         [](const std::string& aside) {
             char target[64] = {};
             return ::readlink(aside.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "/dev/zero";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string path = folder.file("settings.db");
        ASSERT_TRUE(c.make(path));
        stage::LogCapture capture;
        auto store = SettingsStore::open(path);
        EXPECT_EQ(capture.count("damaged"), 1) << capture.text();
        EXPECT_TRUE(c.keptAside(path + ".broken"));
        store->setBool("works", true);
        EXPECT_TRUE(store->savesChanges());
        store.reset();
        EXPECT_TRUE(SettingsStore::open(path)->getBool("works"));
    }
}

// The journal stays beside the file between sessions. With the file gone (a
// player deleting it to start again), the journal left behind belongs to no
// file: laid over a fresh store it would bring back pages of the old one.
TEST(SettingsStoreDamage, AJournalLeftWithoutItsFileIsKeptAsideNotReadIntoAFreshStore) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    {
        auto store = SettingsStore::open(path);
        for (int i = 0; i < 200; ++i) store->setString("old" + std::to_string(i), std::string(300, 'o'));
    }
    ASSERT_TRUE(store_test::changeOnlyInJournal(path, "UPDATE settings SET value = 'new' WHERE key = 'old0'"));
    const std::string journal = readFile(path + "-wal");
    ASSERT_EQ(::unlink(path.c_str()), 0);

    stage::LogCapture capture;
    auto store = SettingsStore::open(path);
    EXPECT_FALSE(store->has("old0"));
    EXPECT_TRUE(readFile(path + ".orphan-wal") == journal) << "the old journal must be kept as it was";
    store->setInt("fresh", 1);
    EXPECT_TRUE(store->flush());
    store.reset();
    store = SettingsStore::open(path);
    EXPECT_EQ(store->getInt("fresh"), 1);
    EXPECT_FALSE(store->has("old0"));
    EXPECT_EQ(capture.count("damaged"), 0) << capture.text();
}

TEST(SettingsStoreDamage, AnEarlierBrokenFileIsNotOverwritten) {
    TempFolder folder;
    std::string path = folder.file("s.db");
    writeFile(path + ".broken", "first");
    writeFile(path, "second damaged file, long enough to be read as a database header.....");
    stage::LogCapture capture;
    auto store = SettingsStore::open(path);
    EXPECT_EQ(readFile(path + ".broken"), "first");
    EXPECT_EQ(readFile(path + ".broken.2").substr(0, 6), "second");
}

// Another program's database, with or without a table of our name, and an
// empty file are set aside like damaged ones, never taken over.
TEST(SettingsStoreDamage, ForeignDatabasesAndEmptyFilesAreSetAside) {
    const char* const schemas[] = {
        "CREATE TABLE settings(name TEXT, data TEXT); INSERT INTO settings VALUES('a', 'b')",
        "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'keep')",
        nullptr,  // an empty file
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema ? schema : "empty file");
        TempFolder folder;
        std::string path = folder.file("s.db");
        if (schema) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            writeFile(path, "");
        }
        std::string original = readFile(path);

        stage::LogCapture capture;
        auto store = SettingsStore::open(path);
        EXPECT_EQ(capture.count("damaged"), 1) << capture.text();
        EXPECT_EQ(capture.count("\n"), 1) << "one log line: " << capture.text();
        EXPECT_EQ(fileSize(path + ".broken"), static_cast<long long>(original.size()));
        EXPECT_TRUE(readFile(path + ".broken") == original) << "the foreign file must be kept as it was";
        store->setInt("ok", 1);
        store.reset();
        EXPECT_EQ(SettingsStore::open(path)->getInt("ok"), 1);
    }
}

TEST(SettingsStoreDamage, AnUnwritablePlaceKeepsValuesInMemory) {
    stage::LogCapture capture;
    auto store = SettingsStore::open("/proc/velvetine-no-such-folder/settings.db");
    EXPECT_TRUE(capture.contains("not writable")) << capture.text();
    store->setInt("k", 3);
    EXPECT_EQ(store->getInt("k"), 3);
    EXPECT_FALSE(store->flush()) << "a memory-only store must not claim durability";
}

}  // namespace
