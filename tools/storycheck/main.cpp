// velvetine-storycheck [--sources DIR] CONTENT_DIR
// Prints every problem of a content folder, at the text source's file and line
// when the language files are built from the sources, and exits with 1 when
// there is one.
#include <cstdio>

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
    if (const int exit = toolcli::parse(app, argc, argv); exit >= 0) return exit;

    const std::vector<storycheck::Problem> problems = storycheck::checkContent(folder, sources);
    for (const storycheck::Problem& problem : problems) std::printf("%s\n", describe(problem).c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", folder.c_str());
        return 1;
    }
    std::printf("%s: the content is complete\n", folder.c_str());
    return 0;
}
