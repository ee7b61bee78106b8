// Language file costs: parsing a file of script size (goal: under 5 ms for
// 300 KB) and a screen's worth of index-path lookups (goal: 170 under 200 us,
// and on a 3 MB file within 1.5 times the 30 KB figure).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"

namespace {

constexpr int kPlainKeys = 600;
constexpr int kArrayKeys = 60;

// Shaped like the shipped files: many short screen texts, then per-contact
// script keys holding [gender][message] arrays of long texts.
std::string makeLanguageFile() {
    std::string json = "{\n";
    for (int i = 0; i < kPlainKeys; ++i)
        json += "  \"TEXT_KEY_" + std::to_string(i) + "\": \"" + std::string(60, 'a' + i % 26) + "\",\n";
    for (int k = 0; k < kArrayKeys; ++k) {
        json += "  \"SCRIPT_" + std::to_string(k) + "\": [";
        for (int g = 0; g < 2; ++g) {
            json += g ? ", [" : "[";
            for (int m = 0; m < 10; ++m)
                json += std::string(m ? ", " : "") + "\"" + std::string(200, 'A' + (k + m) % 26) + " \\u3042\"";
            json += "]";
        }
        json += k + 1 < kArrayKeys ? "],\n" : "]\n";
    }
    return json + "}\n";
}

const std::string& languageFileText() {
    static const std::string text = makeLanguageFile();
    return text;
}

LocaleManager* managerOverGeneratedFile() {
    static LocaleManager* manager = [] {
        char folder[] = "/tmp/velvetine-bench-locale-XXXXXX";
        std::string dir = ::mkdtemp(folder) ? folder : "/tmp";
        stage::FileLookup::setWritablePath(dir);
        std::ofstream(dir + "/localized_ja.json", std::ios::binary) << languageFileText();
        stage::FileLookup::addSearchPath(dir);
        DataManager::getInstance()->saveData("mySelectLanguage", 0, true);
        return LocaleManager::getInstance();
    }();
    return manager;
}

void BM_LoadLanguageFile(benchmark::State& state) {
    LocaleManager* locale = managerOverGeneratedFile();
    for (auto _ : state) locale->changeLanguage();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * languageFileText().size()));
    state.counters["file_kb"] = static_cast<double>(languageFileText().size()) / 1024.0;
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMillisecond);

void BM_IndexPathLookups170Of17Keys(benchmark::State& state) {
    LocaleManager* locale = managerOverGeneratedFile();
    std::vector<std::string> keys;
    for (int i = 0; i < 17; ++i) keys.push_back("SCRIPT_" + std::to_string(kArrayKeys - 1 - i * 3));
    for (auto _ : state) {
        for (int n = 0; n < 170; ++n)
            benchmark::DoNotOptimize(locale->getString(keys[n % 17], {n % 2, n % 10}, ""));
    }
}
BENCHMARK(BM_IndexPathLookups170Of17Keys)->Unit(benchmark::kMicrosecond);

// About `bytes` of short screen texts, then the 17 script keys looked up below
// (short arrays), last in the file where a scan from the top costs most.
std::string makeFileOfSize(std::size_t bytes) {
    std::string scripts;
    for (int k = 0; k < kArrayKeys; ++k) {
        scripts += ",\n  \"SCRIPT_" + std::to_string(k) + "\": [";
        for (int g = 0; g < 2; ++g) {
            scripts += g ? ", [" : "[";
            for (int m = 0; m < 10; ++m) scripts += std::string(m ? ", " : "") + "\"" + std::string(8, 'A' + m) + "\"";
            scripts += "]";
        }
        scripts += "]";
    }
    std::string json = "{\n  \"FIRST\": \"x\"";
    for (int i = 0; json.size() + scripts.size() < bytes; ++i)
        json += ",\n  \"FILLER_" + std::to_string(i) + "\": \"" + std::string(60, 'a' + i % 26) + "\"";
    return json + scripts + "\n}\n";
}

// The same lookups on files of 30 KB, 300 KB and 3 MB.
void BM_LookupsBySize(benchmark::State& state) {
    const std::string text = makeFileOfSize(static_cast<std::size_t>(state.range(0)) * 1024);
    LocaleManager* locale = managerOverGeneratedFile();
    locale->loadFromText(text);
    std::vector<std::string> keys;
    for (int i = 0; i < 17; ++i) keys.push_back("SCRIPT_" + std::to_string(kArrayKeys - 1 - i * 3));
    for (auto _ : state) {
        for (int n = 0; n < 170; ++n)
            benchmark::DoNotOptimize(locale->getString(keys[n % 17], {n % 2, n % 10}, ""));
    }
    state.counters["file_kb"] = static_cast<double>(text.size()) / 1024.0;
    locale->changeLanguage();
}
BENCHMARK(BM_LookupsBySize)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
