// The settings store against the classic settings file: all keys in one file,
// rewritten whole (temporary file, fsync, rename, fsync of the folder) on every
// flush. Both hold 300 keys, about what a long play of the game stores.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <sys/statfs.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "stage/SettingsStore.h"

namespace {

constexpr int kKeys = 300;

// A scratch folder in VELVETINE_BENCH_STORE_DIR, else in the working folder:
// the files must live where the game's would, on a disk and not in memory
// (/tmp is a memory file system on many machines), so that fsync costs what
// it costs. An fsync waits for the file system's journal, which every writer
// of that file system shares: the same disk answers in 0.2 ms when it is quiet
// and in several when builds are writing to it. The durable benchmarks name
// the folder and its file system in their label.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("VELVETINE_BENCH_STORE_DIR");
        std::string pattern = std::string(base && *base ? base : ".") + "/bench-store-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        path_ = made ? made : ".";
    }
    // "ext4 at /path (VELVETINE_BENCH_STORE_DIR)" or "... (the working folder)".
    std::string describe() const {
        std::error_code ignored;
        std::string where = std::filesystem::canonical(path_, ignored).parent_path().string();
        struct statfs fs {};
        std::string type = "unknown file system";
        if (::statfs(path_.c_str(), &fs) == 0) {
            switch (static_cast<unsigned long>(fs.f_type)) {
                case 0xEF53: type = "ext4"; break;
                case 0x01021994: type = "tmpfs (memory: fsync costs nothing)"; break;
                case 0x9123683E: type = "btrfs"; break;
                case 0x58465342: type = "xfs"; break;
                case 0x794C7630: type = "overlayfs"; break;
                default: type = "file system 0x" + hex(static_cast<unsigned long>(fs.f_type));
            }
        }
        const char* base = std::getenv("VELVETINE_BENCH_STORE_DIR");
        return type + " at " + where + (base && *base ? " (VELVETINE_BENCH_STORE_DIR)" : " (the working folder)");
    }
    ~Scratch() {
        std::error_code ignored;
        if (path_ != ".") std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    static std::string hex(unsigned long value) {
        char text[32];
        std::snprintf(text, sizeof text, "%lx", value);
        return text;
    }
    std::string path_;
};

std::string keyName(int i) { return "isAnswered_M_" + std::to_string(i % 10) + "_" + std::to_string(i); }

// The seven values an answer saves (its time, the answer, the heart meter, the
// question number, two flags, the last answer time), durable at the end.
constexpr int kAnswerSaves = 7;

// A store with kKeys short texts, like the enciphered values the game keeps.
struct StoreFixture {
    Scratch scratch;
    std::unique_ptr<stage::SettingsStore> store = stage::SettingsStore::open(scratch.file("settings.db"));
    std::vector<std::string> keys;

    StoreFixture() {
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back(keyName(i));
            store->setString(keys.back(), "AAAAAAAABBBBBBBB" + std::to_string(i));
        }
        store->flush();
    }

    void reopen() {
        store.reset();
        store = stage::SettingsStore::open(scratch.file("settings.db"));
    }

    // A returning player's store: sessions of answers, each closed at its end.
    void playEarlierSessions() {
        long long n = 0;
        for (int session = 0; session < 4; ++session) {
            for (int k = 0; k < 100 * kAnswerSaves; ++k) {
                store->setString(keys[k % keys.size()], "EEEEEEEEFFFFFFFF" + std::to_string(++n));
                if (k % kAnswerSaves == 0) store->flush();
            }
            reopen();
        }
    }
};

// The classic approach: a map in memory, written out whole as key=value lines.
class WholeFileSettings {
public:
    explicit WholeFileSettings(std::string path) : path_(std::move(path)) {
        folder_ = path_.substr(0, path_.rfind('/'));
    }
    const std::string* get(const std::string& key) const {
        auto found = values_.find(key);
        return found == values_.end() ? nullptr : &found->second;
    }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    bool flush() {
        std::string text;
        for (const auto& [key, value] : values_) text += key + "=" + value + "\n";
        std::string temp = path_ + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        ok = ok && std::rename(temp.c_str(), path_.c_str()) == 0;
        int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ok = ok && ::fsync(dir) == 0;
            ::close(dir);
        }
        return ok;
    }

private:
    std::string path_;
    std::string folder_;
    std::map<std::string, std::string> values_;
};

struct BaselineFixture {
    Scratch scratch;
    WholeFileSettings settings{scratch.file("settings.txt")};
    std::vector<std::string> keys;

    BaselineFixture() {
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back(keyName(i));
            settings.set(keys.back(), "AAAAAAAABBBBBBBB" + std::to_string(i));
        }
        settings.flush();
    }
};

void StoreGetCached(benchmark::State& state) {
    StoreFixture f;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.store->getString(f.keys[i]));
        i = (i + 1) % f.keys.size();
    }
}

void StoreGetIntCached(benchmark::State& state) {
    StoreFixture f;
    f.store->setInt("counter", 12);
    for (auto _ : state) benchmark::DoNotOptimize(f.store->getInt("counter"));
}

// Each set changes the value, so each one is a committed write.
void StoreSetChangedNoFsync(benchmark::State& state) {
    StoreFixture f;
    size_t i = 0;
    long long n = 0;
    for (auto _ : state) {
        f.store->setString(f.keys[i], "CCCCCCCCDDDDDDDD" + std::to_string(++n));
        i = (i + 1) % f.keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void StoreSetUnchanged(benchmark::State& state) {
    StoreFixture f;
    std::vector<std::string> values;
    for (int i = 0; i < kKeys; ++i) values.push_back(f.store->getString(f.keys[i]));
    size_t i = 0;
    for (auto _ : state) {
        f.store->setString(f.keys[i], values[i]);
        i = (i + 1) % f.keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// One changed value, then the flush that makes it survive power loss: what
// the game's stored-value layer does on every save.
void StoreSetAndFlush(benchmark::State& state) {
    StoreFixture f;
    size_t i = 0;
    long long n = 0;
    for (auto _ : state) {
        f.store->setString(f.keys[i], "CCCCCCCCDDDDDDDD" + std::to_string(++n));
        benchmark::DoNotOptimize(f.store->flush());
        i = (i + 1) % f.keys.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(f.scratch.describe());
}

void StoreFlushUnchanged(benchmark::State& state) {
    StoreFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->flush());
}

void BaselineGet(benchmark::State& state) {
    BaselineFixture f;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.settings.get(f.keys[i]));
        i = (i + 1) % f.keys.size();
    }
}

// The classic file is only safe once rewritten, so its set includes the rewrite.
void BaselineSetAndRewriteWithTwoFsyncs(benchmark::State& state) {
    BaselineFixture f;
    size_t i = 0;
    long long n = 0;
    for (auto _ : state) {
        f.settings.set(f.keys[i], "CCCCCCCCDDDDDDDD" + std::to_string(++n));
        benchmark::DoNotOptimize(f.settings.flush());
        i = (i + 1) % f.keys.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(f.scratch.describe());
}

// How many answers a session of play measures before the store is closed and
// opened again.
constexpr int kAnswersPerSession = 50;

// In one atomic group: one commit, one fsync. A player answers a few dozen
// messages in a session, on a store that earlier sessions wrote, so every
// kAnswersPerSession answers the store is closed and opened again (not
// timed): the figure is that of the first answers after the game starts, not
// of a store long open.
void AnswerSavesInOneGroup(benchmark::State& state) {
    StoreFixture f;
    f.playEarlierSessions();
    size_t i = 0;
    long long n = 0;
    int answered = 0;
    for (auto _ : state) {
        if (++answered % kAnswersPerSession == 0) {
            state.PauseTiming();
            f.reopen();
            state.ResumeTiming();
        }
        {
            stage::SettingsStore::Group group(*f.store);
            for (int k = 0; k < kAnswerSaves; ++k) {
                f.store->setString(f.keys[i], "CCCCCCCCDDDDDDDD" + std::to_string(++n));
                f.store->flush();  // as the game's save layer asks; the group defers it
                i = (i + 1) % f.keys.size();
            }
        }
        benchmark::DoNotOptimize(f.store->flush());
    }
    state.SetLabel(f.scratch.describe());
}

// A phone's preference file: each save rewrites the whole file with its fsyncs.
void AnswerSavesWholeFileEach(benchmark::State& state) {
    BaselineFixture f;
    size_t i = 0;
    long long n = 0;
    for (auto _ : state) {
        for (int k = 0; k < kAnswerSaves; ++k) {
            f.settings.set(f.keys[i], "CCCCCCCCDDDDDDDD" + std::to_string(++n));
            benchmark::DoNotOptimize(f.settings.flush());
            i = (i + 1) % f.keys.size();
        }
    }
    state.SetLabel(f.scratch.describe());
}

}  // namespace

BENCHMARK(AnswerSavesInOneGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AnswerSavesWholeFileEach)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(StoreGetCached);
BENCHMARK(StoreGetIntCached);
// Writes wait on the disk: rates are by wall-clock time.
BENCHMARK(StoreSetChangedNoFsync)->UseRealTime();
BENCHMARK(StoreSetUnchanged);
BENCHMARK(StoreSetAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(StoreFlushUnchanged);
BENCHMARK(BaselineGet);
BENCHMARK(BaselineSetAndRewriteWithTwoFsyncs)->Unit(benchmark::kMicrosecond)->UseRealTime();
