// Stored-value costs: loads run in per-frame updates (goal: under 2 us each);
// a save enciphers, writes and flushes, shown beside the store's own raw set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "services/DataManager.h"
#include "stage/FileLookup.h"
#include "stage/SettingsStore.h"

namespace {

void useScratchStore() {
    static const bool ready = [] {
        char folder[] = "/tmp/velvetine-bench-data-XXXXXX";
        if (::mkdtemp(folder)) stage::FileLookup::setWritablePath(folder);
        stage::SettingsStore::closeInstance();
        return true;
    }();
    (void)ready;
}

void BM_LoadEncipheredInt(benchmark::State& state) {
    useScratchStore();
    DataManager* data = DataManager::getInstance();
    data->saveData("bench_int", 1234567, true);
    for (auto _ : state) benchmark::DoNotOptimize(data->loadData("bench_int", 0, true));
}
BENCHMARK(BM_LoadEncipheredInt);

void BM_LoadEncipheredBool(benchmark::State& state) {
    useScratchStore();
    DataManager* data = DataManager::getInstance();
    data->saveData("bench_bool", true, true);
    for (auto _ : state) benchmark::DoNotOptimize(data->loadData("bench_bool", false, true));
}
BENCHMARK(BM_LoadEncipheredBool);

void BM_SaveChangedEncipheredInt(benchmark::State& state) {
    useScratchStore();
    DataManager* data = DataManager::getInstance();
    int value = 0;
    for (auto _ : state) data->saveData("bench_save", ++value, true);
}
BENCHMARK(BM_SaveChangedEncipheredInt);

void BM_StoreRawSetChangedText(benchmark::State& state) {
    useScratchStore();
    stage::SettingsStore& store = stage::SettingsStore::instance();
    int value = 0;
    for (auto _ : state) store.setString("bench_raw", std::to_string(++value));
}
BENCHMARK(BM_StoreRawSetChangedText);

void BM_StoreRawSetChangedTextAndFlush(benchmark::State& state) {
    useScratchStore();
    stage::SettingsStore& store = stage::SettingsStore::instance();
    int value = 0;
    for (auto _ : state) {
        store.setString("bench_raw_flush", std::to_string(++value));
        store.flush();
    }
}
BENCHMARK(BM_StoreRawSetChangedTextAndFlush);

}  // namespace
