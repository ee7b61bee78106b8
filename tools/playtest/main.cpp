// velvetine-playtest CONTENT_DIR [options]
// Seeded virtual players play every contact's story through the game's
// conversation engine on a virtual clock; prints a table, writes JSON and a
// chart, and with --check exits 1 when an ending is out of reach or a story
// gets stuck. Run with --help for the options.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Chart.h"
#include "LanguageFileText.h"
#include "Playtest.h"
#include "PlaytestOptions.h"
#include "Report.h"
#include "ToolCommandLine.h"

namespace {

// A one-line bar on standard error, only when it is a terminal.
void showProgress(size_t done, size_t total) {
    constexpr int kWidth = 40;
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu stories", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total);
    if (done == total) std::fprintf(stderr, "\r%*s\r", kWidth + 40, "");
    std::fflush(stderr);
}

// The game reads a file it cannot parse as empty, and a missing one as the
// Japanese file: either way the players would play texts nobody wrote.
std::string languageFileProblem(const std::string& contentDir, int language) {
    const std::string name = std::string("localized_") + toolcli::kLanguageCodes[language] + ".json";
    FILE* file = std::fopen((contentDir + "/" + name).c_str(), "rb");
    if (!file) return name + ": missing; expected the language file of --language";
    std::string text;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    const std::string problem = storycheck::unreadableLanguageText(text);
    return problem.empty() ? problem : name + ": " + problem;
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    const playtest::ParsedOptions parsed =
        playtest::parseOptions(std::vector<std::string>(argv + 1, argv + argc), cores > 0 ? static_cast<int>(cores) : 1);
    if (parsed.help) {
        std::printf("%s", playtest::usageText().c_str());
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "velvetine-playtest: %s\n%s", parsed.error.c_str(), playtest::usageText().c_str());
        return 2;
    }
    const playtest::Options& options = parsed.options;
    if (::access(options.contentDir.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "velvetine-playtest: cannot read the content folder %s\n", options.contentDir.c_str());
        return 2;
    }

    if (const std::string problem = languageFileProblem(options.contentDir, options.language); !problem.empty()) {
        std::fprintf(stderr, "velvetine-playtest: %s\n", problem.c_str());
        return 2;
    }
    playtest::preparePlayProcess(options.contentDir, options.language);
    std::vector<playtest::PlayedStory> stories;
    std::string error;
    const playtest::Progress progress = ::isatty(STDERR_FILENO) ? playtest::Progress(showProgress) : nullptr;
    if (!playtest::playAll(options, nullptr, progress, stories, error)) {
        std::fprintf(stderr, "velvetine-playtest: %s\n", error.c_str());
        return 2;
    }
    const playtest::Report report = playtest::buildReport(options, stories);
    std::printf("%s", playtest::reportTable(report).c_str());

    int status = 0;
    if (!options.jsonPath.empty() && !writeFile(options.jsonPath, playtest::reportJson(report))) {
        std::fprintf(stderr, "velvetine-playtest: cannot write %s\n", options.jsonPath.c_str());
        status = 2;
    }
    if (!options.chartPath.empty() && !playtest::drawChart(report, options.chartPath)) {
        std::fprintf(stderr, "velvetine-playtest: cannot draw the chart %s\n", options.chartPath.c_str());
        status = 2;
    }
    if (status == 0 && options.check && !report.problems.empty()) status = 1;
    return status;
}
