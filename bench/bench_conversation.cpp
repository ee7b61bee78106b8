// Conversation engine costs: one frame's clock step for ten waiting contacts
// (goal: under 30 us) and loading one contact's script (goal: under 300 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "conversation/ScriptKeys.h"
#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/Random.h"
#include "stage/SettingsStore.h"

namespace {

constexpr int kScreenKeys = 600;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string textArray(const std::vector<int>& lengths, size_t level, const std::string& stem) {
    if (level == lengths.size()) return quoted(stem + " " + std::string(70, 'x') + " \\u3042\\u3044");
    std::string out = "[";
    for (int i = 0; i < lengths[level]; ++i) {
        if (i) out += ", ";
        out += textArray(lengths, level + 1, stem + "." + std::to_string(i));
    }
    return out + "]";
}

// Shaped like a shipped file: many screen texts first, then every script key
// of both genders with texts of a real message's length.
std::string makeLanguageFile() {
    std::string json = "{\n";
    for (int i = 0; i < kScreenKeys; ++i) {
        json += " " + quoted("TEXT_KEY_" + std::to_string(i)) + ": " + quoted(std::string(40, 'a')) + ",\n";
    }
    std::vector<std::string> seen;
    for (int gender : {0, 1}) {
        for (const conversation::ScriptKeyShape& shape : conversation::scriptKeyShapes(gender)) {
            bool repeated = false;
            for (const std::string& key : seen) repeated = repeated || key == shape.key;
            if (repeated) continue;
            seen.push_back(shape.key);
            json += " " + quoted(shape.key) + ": " + textArray(shape.lengths, 0, shape.key) + ",\n";
        }
    }
    return json + " \"LAST\": \"\"\n}\n";
}

// A store and a full-size language file in a folder of their own.
void prepare() {
    static bool done = [] {
        stage::setLogSink([](const std::string&) {});
        char folder[] = "/tmp/velvetine-bench-talk-XXXXXX";
        const std::string dir = ::mkdtemp(folder) ? folder : "/tmp";
        stage::FileLookup::setWritablePath(dir + "/");
        std::ofstream(dir + "/localized_ja.json", std::ios::binary) << makeLanguageFile();
        stage::FileLookup::setSearchPaths({dir});
        DataManager::getInstance()->saveData("mySelectLanguage", 0, true);
        DataManager::getInstance()->saveData("startTime", "20261224090000", true);
        LocaleManager::destroyInstance();
        Game::getInstance()->gender = 0;
        stage::Clock::setFixed(1798070400.0);
        stage::Random::seed(1);
        return true;
    }();
    (void)done;
}

void BM_UpdateTenWaitingContacts(benchmark::State& state) {
    prepare();
    std::vector<std::unique_ptr<messageManager>> managers;
    for (int contact = 0; contact < 10; ++contact) {
        auto manager = std::make_unique<messageManager>(contact);
        manager->retry();
        manager->update(0.0f);
        manager->playerAnswer(0);
        // Past the read mark, long before the next message: every step reads
        // the stored answer time and goes on to the wait check.
        manager->randomReadWait = 1;
        manager->randomWait = 1000000;
        managers.push_back(std::move(manager));
    }
    stage::Clock::advance(5);
    for (auto _ : state) {
        for (auto& manager : managers) manager->update(0.0f);
    }
    for (auto& manager : managers) {
        if (manager->messageReady()) state.SkipWithError("a contact left the waiting state");
    }
}
BENCHMARK(BM_UpdateTenWaitingContacts)->Unit(benchmark::kMicrosecond);

void BM_SetStringOneContact(benchmark::State& state) {
    prepare();
    messageManager manager(static_cast<int>(state.range(0)));
    for (auto _ : state) manager.setString(manager.contactNo);
    benchmark::DoNotOptimize(manager.questions[0].data());
}
// Contact 9 has the most texts (mail for both genders); contact 0 has no mail.
BENCHMARK(BM_SetStringOneContact)->Arg(9)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
