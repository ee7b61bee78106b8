// A language file of 10 MB of long texts, loaded and drawn: peak resident
// memory (goal: under 200 MB) and what the text pictures held at most. Long
// names are single lines tens of thousands of pixels wide in labels with no
// box; long texts wrap into thousands of lines in a box. Run alone: the
// figure is the process's peak.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"
#include "stage/TextPictures.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kNames = 40;             // 50 KB each, no break opportunity
constexpr int kTexts = 80;             // 107 KB each, words
constexpr std::size_t kNameBytes = 50000;
constexpr std::size_t kTextBytes = 107000;

std::string makeLanguageFile() {
    std::string json = "{\n";
    for (int i = 0; i < kNames; ++i)
        json += "  \"LONG_NAME_" + std::to_string(i) + "\": \"" + std::string(kNameBytes, 'A' + i % 26) + "\",\n";
    for (int i = 0; i < kTexts; ++i) {
        std::string text;
        while (text.size() < kTextBytes) text += "word" + std::to_string(text.size() % 97) + " ";
        json += "  \"LONG_TEXT_" + std::to_string(i) + "\": \"" + text + "\"" + (i + 1 < kTexts ? ",\n" : "\n");
    }
    return json + "}\n";
}

long peakResidentKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TenMegabytesOfLongTextsLoadedAndDrawn(benchmark::State& state) {
    char folder[] = "/tmp/velvetine-bench-long-text-XXXXXX";
    const std::string dir = ::mkdtemp(folder) ? folder : "/tmp";
    stage::FileLookup::setWritablePath(dir + "/");
    const std::string file = makeLanguageFile();
    std::ofstream(dir + "/localized_ja.json", std::ios::binary) << file;
    stage::FileLookup::addSearchPath(dir);
    DataManager::getInstance()->saveData("mySelectLanguage", 0, true);

    for (auto _ : state) {
        LocaleManager* locale = LocaleManager::getInstance();
        locale->changeLanguage();
        std::vector<stage::RefPtr<stage::Label>> labels;
        for (int i = 0; i < kNames; ++i)
            labels.emplace_back(stage::make<stage::Label>(locale->getString("LONG_NAME_" + std::to_string(i), ""), kFont, 28));
        for (int i = 0; i < kTexts; ++i) {
            auto* label = stage::make<stage::Label>(locale->getString("LONG_TEXT_" + std::to_string(i), ""), kFont, 24,
                                                    stage::Size(600, 0));
            label->setOverflow(stage::TextOverflow::ResizeHeight);
            labels.emplace_back(label);
        }
        // A phone's full-HD output, every label drawn twice (the second frame reuses the pictures).
        stage::OffscreenRenderer renderer(1080, 1920, 1.6875f);
        for (int frame = 0; frame < 2; ++frame)
            for (auto& label : labels) {
                label->setPosition({540.0f / 1.6875f, 0.0f});
                renderer.renderTree(*label);
            }
    }
    state.counters["file_MB"] = static_cast<double>(file.size()) / (1 << 20);
    state.counters["peak_rss_MB"] = static_cast<double>(peakResidentKb()) / 1024.0;
    state.counters["text_pictures_peak_MB"] = static_cast<double>(stage::TextPictures::peakBytesHeld()) / (1 << 20);
}
BENCHMARK(BM_TenMegabytesOfLongTextsLoadedAndDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
