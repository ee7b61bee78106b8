// A writer process is killed with SIGKILL at random moments; every value whose
// set had returned before the kill must read back, and the file must open
// cleanly every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "StoreFaults.h"
#include "StoreTestFiles.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {

constexpr int kIntKeys = 97;
constexpr int kTextKeys = 13;
constexpr int64_t kRoundSpan = 10000000;

std::string intKey(int64_t seq) { return "int" + std::to_string(seq % kIntKeys); }
std::string textKey(int64_t seq) { return "text" + std::to_string(seq % kTextKeys); }
std::string textFor(int64_t value) { return "value " + std::to_string(value) + std::string(300, '~') + " end"; }

// Runs in the forked child: writes forever, reporting each sequence number
// through the pipe once its sets have returned. Flushes now and then so that
// some kills land inside a checkpoint.
[[noreturn]] void writeUntilKilled(const std::string& path, int round, int reportFd) {
    auto store = stage::SettingsStore::open(path);
    for (int64_t seq = 0; seq < kRoundSpan; ++seq) {
        int64_t value = round * kRoundSpan + seq;
        store->setInt(intKey(seq), static_cast<int>(value));
        if (seq % 5 == 0) store->setString(textKey(seq / 5), textFor(value));
        if (seq % 50 == 49) store->flush();
        if (::write(reportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) break;
    }
    ::_exit(0);
}

// Reads every report the child managed to send; -1 when there was none.
int64_t lastReported(int fd) {
    int64_t last = -1;
    int64_t seq = 0;
    size_t have = 0;
    char* bytes = reinterpret_cast<char*>(&seq);
    for (;;) {
        ssize_t n = ::read(fd, bytes + have, sizeof seq - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        if (have == sizeof seq) {
            last = seq;
            have = 0;
        }
    }
    return last;
}

TEST(SettingsStoreCrash, AKilledWriterLosesNothingWhoseSetReturned) {
    store_test::TempFolder folder;
    const std::string path = folder.file("settings.db");
    std::mt19937 random(20261223);
    std::map<std::string, int64_t> lowest;  // the oldest value each key may still hold
    int64_t totalReported = 0;

    for (int round = 1; round <= 25; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(path, round, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(std::uniform_int_distribution<int>(2000, 60000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int64_t last = lastReported(fds[0]);
        ::close(fds[0]);

        int64_t base = round * kRoundSpan;
        for (int64_t seq = std::max<int64_t>(0, last - kIntKeys * 5); seq <= last; ++seq) {
            lowest[intKey(seq)] = base + seq;
            if (seq % 5 == 0) lowest[textKey(seq / 5)] = base + seq;
        }
        totalReported += last + 1;

        stage::LogCapture capture;
        const std::string files = "file " + std::to_string(store_test::fileSize(path)) + ", journal " +
                                  std::to_string(store_test::fileSize(path + "-wal")) + ", index " +
                                  std::to_string(store_test::fileSize(path + "-shm")) + " bytes";
        auto store = stage::SettingsStore::open(path);
        EXPECT_EQ(capture.text(), "") << "reopening after the kill must be clean (" << files << ")";
        // At most one set beyond the last report can have landed.
        const int64_t highest = base + last + 1;
        for (const auto& [key, expected] : lowest) {
            int64_t actual;
            if (key.rfind("int", 0) == 0) {
                actual = store->getInt(key, -1);
            } else {
                std::string text = store->getString(key);
                actual = text.size() > 6 ? std::atoll(text.c_str() + 6) : -1;
                EXPECT_EQ(text, textFor(actual)) << key;
            }
            EXPECT_GE(actual, expected) << key << " lost a value whose set had returned";
            EXPECT_LE(actual, highest + 5) << key << " holds a value never written";
        }
    }
    EXPECT_GT(totalReported, 100) << "the writer barely ran; the kills tested little";
    EXPECT_EQ(store_test::fileSize(path + ".broken"), -1) << "the store must never have been set aside";
}

// A group killed at every write, sync and truncation it makes (and with each
// write torn in half) reopens cleanly, holding all of it or none of it.
TEST(SettingsStoreCrash, AGroupKilledAtAnyPointIsAllOrNothing) {
    store_test::TempFolder folder;
    const std::string path = folder.file("settings.db");
    {
        auto store = stage::SettingsStore::open(path);
        for (int i = 0; i < 30; ++i) store->setString("key" + std::to_string(i), "old " + std::to_string(i));
    }
    const support::CrashPointReport report = support::killAtEveryStorePoint(path, [&] {
        auto store = stage::SettingsStore::open(path);
        stage::SettingsStore::Group group(*store);
        for (int i = 0; i < 30; ++i) store->setString("key" + std::to_string(i), std::string(900, 'n') + std::to_string(i));
        store->remove("key7");
        store->setInt("added", 1);
        store->flush();
    });
    EXPECT_GT(report.points, 3) << "the group should span several writes";
    EXPECT_TRUE(report.mixed.empty()) << testing::PrintToString(report.mixed);
    EXPECT_GT(report.before, 0);
    EXPECT_GT(report.after, 0) << "a kill after the commit frame must keep the group";
    std::printf("group crash points: %ld, kills %d: %d before, %d after, %zu other\n", report.points, report.kills,
                report.before, report.after, report.mixed.size());
}

}  // namespace
