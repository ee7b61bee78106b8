// Stores the process cannot write: a read-only folder, another user's folder,
// a full disk. Each is set up for real in a forked child (a read-only bind
// mount and a small tmpfs in a mount namespace of its own, another user id),
// which must read the saved progress, play on with changes in memory, and say
// so once on the log, leaving the file as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoreTestFiles.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {

using stage::SettingsStore;
using store_test::TempFolder;
using store_test::fileSize;
using store_test::readFile;

namespace fs = std::filesystem;

bool writeText(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of the child's own, in a user namespace where the process
// is not root already. Empty when it worked, the reason otherwise.
std::string enterMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "no mount namespace here";
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "no user id map";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts cannot be made private";
    return {};
}

// How each case makes the store's folder unwritable, in the child. Returns the
// store file to open, or sets `skip`.
using MakeUnwritable = std::function<std::string(const std::string& folder, std::string& skip)>;

std::string readOnlyFolder(const std::string& folder, std::string& skip) {
    if (!(skip = enterMountNamespace()).empty()) return {};
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        skip = "no read-only bind mount here";
    return folder + "/settings.db";
}

std::string otherUsersFolder(const std::string& folder, std::string& skip) {
    // Needs a user to become: only root can be another user.
    if (::getuid() != 0) {
        skip = "not root, so no other user to be";
        return {};
    }
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) skip = "cannot become nobody";
    return folder + "/settings.db";
}

std::string fullDisk(const std::string& folder, std::string& skip) {
    if (!(skip = enterMountNamespace()).empty()) return {};
    const std::string disk = folder + "/disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        skip = "no tmpfs mount here";
        return {};
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        const std::string from = folder + "/settings.db" + suffix;
        if (fs::exists(from)) fs::copy_file(from, disk + "/settings.db" + suffix, ignored);
    }
    // Fill what is left, as a phone's full storage is.
    std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wb");
    static const char block[4096] = {};
    while (filler && std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
    return disk + "/settings.db";
}

// Runs in the child: every check, as the failure text (empty when all held).
std::string readAndPlayOn(const std::string& file) {
    stage::LogCapture capture;
    std::string failures;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) failures += what + "; ";
    };
    {
        auto store = SettingsStore::open(file);
        check(store->getInt("progress", -1) == 7, "progress read as " + std::to_string(store->getInt("progress", -1)));
        check(store->getString("myname") == "Mia", "name read as \"" + store->getString("myname") + "\"");
        check(store->getBool("isFirstTime", true) == false, "the first-run flag was lost");
        store->setInt("progress", 8);
        store->setString("more", std::string(100000, 'm'));
        store->remove("myname");
        check(store->getInt("progress") == 8 && !store->has("myname"), "changes are not kept in memory");
        check(!store->flush(), "flush claims the changes are saved");
        check(!store->savesChanges(), "the store says it saves changes");
    }
    const int lines = capture.count("not saved");
    check(lines == 1, "said " + std::to_string(lines) + " times that progress is not saved: " + capture.text());
    check(!capture.contains("damaged"), "the store was taken for damaged: " + capture.text());
    check(!capture.contains("not an error"), "the log does not say why: " + capture.text());
    return failures;
}

// The saved progress: closed cleanly, or killed with its last changes only in
// the journal, or that with the journal's index gone (a copy without it).
enum class Saved { Closed, Killed, KilledWithoutIndex };

void saveProgress(const std::string& file, Saved how) {
    if (how == Saved::Closed) {
        auto store = SettingsStore::open(file);
        store->setBool("isFirstTime", false);
        store->setString("myname", "Mia");
        store->setInt("progress", 7);
        return;
    }
    pid_t child = ::fork();
    if (child == 0) {
        auto store = SettingsStore::open(file);
        store->setBool("isFirstTime", false);
        store->setString("myname", "Mia");
        store->flush();
        store->setInt("progress", 7);  // committed, in the journal only
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (how == Saved::KilledWithoutIndex) ::unlink((file + "-shm").c_str());
}

TEST(SettingsStoreReadOnly, AStoreThatCannotBeWrittenIsReadAndPlayGoesOnInMemory) {
    struct Case {
        const char* name;
        MakeUnwritable setup;
        bool onACopy;  // the full disk is a tmpfs holding a copy of the store
    };
    const Case cases[] = {
        {"read-only folder", readOnlyFolder, false},
        {"another user's folder", otherUsersFolder, false},
        {"full disk", fullDisk, true},
    };
    int ran = 0;
    for (const Case& c : cases) {
        for (Saved how : {Saved::Closed, Saved::Killed, Saved::KilledWithoutIndex}) {
            const char* saved = how == Saved::Closed ? "closed" : how == Saved::Killed ? "killed" : "killed, no index";
            SCOPED_TRACE(testing::Message() << c.name << ", store " << saved);
            TempFolder folder;
            ::chmod(folder.path().c_str(), 0755);  // others may enter, not write
            const std::string file = folder.file("settings.db");
            saveProgress(file, how);
            const std::string before = readFile(file);
            const long long journal = fileSize(file + "-wal");

            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            pid_t child = ::fork();
            if (child == 0) {
                ::close(fds[0]);
                std::string skip;
                const std::string target = c.setup(folder.path(), skip);
                const std::string report = skip.empty() ? readAndPlayOn(target) : "skip: " + skip;
                if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(2);
                ::_exit(0);
            }
            ::close(fds[1]);
            std::string report;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
            ::close(fds[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed (status " << status << ")";
            if (report.rfind("skip: ", 0) == 0) {
                std::printf("%s: skipped, %s\n", c.name, report.c_str() + 6);
                continue;
            }
            ++ran;
            EXPECT_EQ(report, "");
            if (c.onACopy) continue;
            EXPECT_TRUE(readFile(file) == before) << "the unwritable file was changed";
            EXPECT_EQ(fileSize(file + "-wal"), journal) << "its journal was changed";
            EXPECT_EQ(fileSize(file + ".broken"), -1) << "it was set aside";
        }
    }
    if (ran == 0) GTEST_SKIP() << "no case could be set up on this machine";
}

}  // namespace
