// velvetine-storycheck [--sources DIR] CONTENT_DIR
// Prints every problem of a content folder, at the text source's file and line
// when the language files are built from the sources, and exits with 1 when
// there is one.
#include <cstdio>
#include <fstream>
#include <map>

#include "StoryCheck.h"
#include "ToolCommandLine.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Checks a content folder (the language files and the pictures and fonts they name, such as "
        "build/resources) and prints every problem, then a count. Exits 0 when the content is complete, 1 when "
        "there are problems, 2 on a usage error.",
        "velvetine-storycheck"};
    std::string folder, sources;
    app.add_option("CONTENT_DIR", folder, "the run-time resource folder")->required();
    app.add_option("--sources", sources,
                   "build the language files from these text sources (tools/content) and report problems at "
                   "their file:line")
        ->check(CLI::ExistingDirectory);
    std::string jsonFile;
    app.add_option("--json", jsonFile, "also write the problems, stale translations and counts as JSON to this file");
    if (const int exit = toolcli::parse(app, argc, argv); exit >= 0) return exit;

    const storycheck::ContentReport report = storycheck::checkContentReport(folder, sources);
    const std::vector<storycheck::Problem>& problems = report.problems;
    if (!jsonFile.empty() && !(std::ofstream(jsonFile, std::ios::binary) << storycheck::reportJson(report))) {
        std::fprintf(stderr, "velvetine-storycheck: cannot write %s\n", jsonFile.c_str());
        return toolcli::kUsageError;
    }

    // Counts first, then what a translator should look at, then the problems, so the
    // verdict is the last thing on the screen.
    std::map<std::string, std::map<std::string, const storycheck::TextCount*>> byContact;
    for (const storycheck::TextCount& count : report.counts) byContact[count.contact][count.language] = &count;
    std::printf("words / characters per contact (messages, answers and mail):\n%-8s", "contact");
    for (const char* language : {"ja", "sh", "zh", "en"}) std::printf(" %14s", language);
    std::printf("\n");
    for (const auto& [contact, languages] : byContact) {
        std::printf("%-8s", contact.c_str());
        for (const char* language : {"ja", "sh", "zh", "en"}) {
            const auto found = languages.find(language);
            char cell[32] = "-";
            if (found != languages.end()) std::snprintf(cell, sizeof cell, "%d / %d", found->second->words, found->second->characters);
            std::printf(" %14s", cell);
        }
        std::printf("\n");
    }
    if (!report.stale.empty()) {
        std::printf("%zu translated text%s older than the English (velvetine-textgen --confirm LANG once updated):\n",
                    report.stale.size(), report.stale.size() == 1 ? " is" : "s are");
        for (const storycheck::StaleText& stale : report.stale)
            std::printf("%s: %s: %s: %s \"%s\"\n", stale.source.c_str(), stale.language.c_str(), stale.key.c_str(),
                        stale.neverConfirmed ? "never confirmed; the English is" : "the English changed to",
                        stale.english.c_str());
    }
    for (const storycheck::Problem& problem : problems) std::printf("%s\n", describe(problem).c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", folder.c_str());
        return 1;
    }
    std::printf("%s: the content is complete\n", folder.c_str());
    return 0;
}
