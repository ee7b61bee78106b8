// The journal beside the store: kept small, folded when the app pauses, set
// aside with a damaged file as it is, and a file deleted under the open store.
#include "stage/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>

#include "StoreFaults.h"
#include "StoreTestFiles.h"
#include "stage/Log.h"

namespace {

using stage::SettingsStore;
using store_test::fileSize;
using store_test::readFile;
using store_test::TempFolder;
using store_test::writeFile;

// About what a whole story keeps: a few hundred short keys, each answer a
// group of a handful of them.
void playAnswers(SettingsStore& store, int answers, const std::function<void(int)>& afterEach = {}) {
    for (int answer = 0; answer < answers; ++answer) {
        {
            SettingsStore::Group group(store);
            store.setString("answer" + std::to_string(answer % 120), std::string(60, 'a') + std::to_string(answer));
            store.setString("time" + std::to_string(answer % 120), "20270103" + std::to_string(100000 + answer));
            store.setInt("affection", answer % 100);
            store.setInt("progress", answer);
        }
        store.flush();
        if (afterEach) afterEach(answer);
    }
}

TEST(SettingsStoreJournal, StaysNoLargerThanTheDataAndIsCutAtCheckpointAndClose) {
    TempFolder folder;
    const std::string path = folder.file("s.db");
    auto store = SettingsStore::open(path);
    long long largest = 0;
    playAnswers(*store, 800, [&](int) { largest = std::max(largest, fileSize(path + "-wal")); });
    const long long bound = std::max(fileSize(path), 24LL * 1024);
    // One group's pages may land past the bound before the fold.
    EXPECT_LE(largest, bound + 8 * 4120) << "file " << fileSize(path);
    EXPECT_TRUE(store->checkpoint());
    EXPECT_EQ(fileSize(path + "-wal"), 0);
    store->setInt("after", 1);
    store.reset();
    EXPECT_EQ(fileSize(path + "-wal"), 0) << "a clean close leaves an empty journal";
    EXPECT_EQ(SettingsStore::open(path)->getInt("progress"), 799);
}

// A disk with room for the data a few times over keeps every save; one too
// small says so, and the values reach the file once room is made.
TEST(SettingsStoreJournal, ADiskAFewTimesTheDataKeepsEverySaveAndASmallerOneCatchesUp) {
    support::installStoreFaults();
    TempFolder folder;
    const std::string path = folder.file("s.db");
    support::limitStoreDisk(200 * 1024);
    {
        stage::LogCapture capture;
        auto store = SettingsStore::open(path);
        int firstUnsaved = -1;
        long long diskUsed = 0;
        playAnswers(*store, 800, [&](int answer) {
            if (firstUnsaved < 0 && !store->savesChanges()) firstUnsaved = answer, diskUsed = support::storeDiskUsed();
        });
        EXPECT_EQ(firstUnsaved, -1) << "disk used " << diskUsed;
        EXPECT_FALSE(capture.contains("cannot")) << capture.text();
    }
    EXPECT_EQ(support::storeRows(path).at("progress"), "2:799");

    TempFolder small;
    const std::string smallPath = small.file("s.db");
    support::limitStoreDisk(48 * 1024);
    auto store = SettingsStore::open(smallPath);
    stage::LogCapture capture;
    playAnswers(*store, 200);
    EXPECT_FALSE(store->savesChanges());
    EXPECT_EQ(capture.count("cannot write"), 1) << "said once: " << capture.text();
    support::limitStoreDisk(0);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->savesChanges());
    EXPECT_EQ(support::storeRows(smallPath).at("progress"), "2:199");
}

// A disk full at launch: the store cannot even make its file and keeps the
// progress in memory. Each flush tries again, without a line each time, and
// once room is made everything held reaches a new file.
TEST(SettingsStoreJournal, AStoreThatCouldNotOpenItsFileSavesOnceRoomIsMade) {
    support::installStoreFaults();
    TempFolder folder;
    const std::string path = folder.file("s.db");
    support::limitStoreDisk(4 * 1024);
    stage::LogCapture capture;
    auto store = SettingsStore::open(path);
    EXPECT_TRUE(capture.contains("not writable")) << capture.text();
    EXPECT_FALSE(store->savesChanges());
    EXPECT_EQ(fileSize(path), -1) << "what failed to be made must not look like a damaged store later";
    playAnswers(*store, 10);
    capture.clear();
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(capture.text(), "") << "a retry that fails again says nothing";

    support::limitStoreDisk(0);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->savesChanges());
    EXPECT_EQ(capture.count("can be written again"), 1) << capture.text();
    EXPECT_EQ(support::storeRows(path).at("progress"), "2:9");
    store.reset();
    EXPECT_EQ(SettingsStore::open(path)->getString("answer3"), std::string(60, 'a') + "3");
}

// The file (or the file and its journal) deleted while the game runs: the
// next group or checkpoint notices, says so, and writes a new file holding
// every value, so the next start is not a first run.
TEST(SettingsStoreJournal, AFileDeletedWhileOpenIsWrittenAgainFromTheValuesHeld) {
    const struct {
        const char* name;
        bool journalToo;
        bool byCheckpoint;
    } cases[] = {
        {"file, noticed by a group", false, false},
        {"file and journal, noticed by a group", true, false},
        {"file, noticed at a checkpoint", false, true},
        {"file and journal, noticed at a checkpoint", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("s.db");
        auto store = SettingsStore::open(path);
        playAnswers(*store, 30);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (c.journalToo) {
            ::unlink((path + "-wal").c_str());
            ::unlink((path + "-shm").c_str());
        }
        stage::LogCapture capture;
        if (c.byCheckpoint) {
            EXPECT_TRUE(store->checkpoint());
        } else {
            SettingsStore::Group group(*store);
            store->setInt("progress", 30);
        }
        EXPECT_EQ(capture.count("deleted"), 1) << capture.text();
        store->setInt("later", 7);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(support::storeRows(path).count("answer29"), 1u) << "the values held must be in the new file";
        store.reset();
        capture.clear();
        store = SettingsStore::open(path);
        EXPECT_EQ(store->getInt("progress"), c.byCheckpoint ? 29 : 30);
        EXPECT_EQ(store->getInt("later"), 7);
        EXPECT_EQ(store->getString("answer5"), std::string(60, 'a') + "5");
        EXPECT_EQ(capture.text(), "") << "the new file must open as a sound store";
    }
}

// A store file and its journal as a killed writer leaves them: the newest
// value only in the journal.
void writeStoreWithJournal(const std::string& path) {
    {
        auto store = SettingsStore::open(path);
        for (int i = 0; i < 60; ++i) store->setString("key" + std::to_string(i), std::string(300, 'v'));
    }
    ASSERT_TRUE(store_test::changeOnlyInJournal(path, "UPDATE settings SET value = 'new' WHERE key = 'key0'"));
}

// Set aside means as it was: the file and its journal byte for byte, never
// one folded into the other.
TEST(SettingsStoreJournal, ADamagedOrEmptyFileIsSetAsideWithItsJournalAsTheyAre) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"scribbled pages",
         [](const std::string& path) {
             std::string bytes = readFile(path);
             for (size_t i = 8192; i < bytes.size(); i += 5) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
             writeFile(path, bytes);
         }},
        {"cut to zero bytes", [](const std::string& path) { writeFile(path, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("s.db");
        writeStoreWithJournal(path);
        c.damage(path);
        const std::string file = readFile(path);
        const std::string journal = readFile(path + "-wal");

        stage::LogCapture capture;
        auto store = SettingsStore::open(path);
        EXPECT_EQ(capture.count("damaged"), 1) << capture.text();
        EXPECT_TRUE(readFile(path + ".broken") == file) << "the file was altered before it was set aside";
        EXPECT_TRUE(readFile(path + ".broken-wal") == journal) << "the journal was not kept as it was";
        EXPECT_FALSE(store->has("key1"));
        store->setInt("fresh", 1);
        store.reset();
        capture.clear();
        EXPECT_EQ(SettingsStore::open(path)->getInt("fresh"), 1);
        EXPECT_EQ(capture.text(), "");
    }
}

}  // namespace
