// velvetine-storycheck CONTENT_DIR
// Prints every problem of a content folder as "file: key: what was expected"
// and exits with 1 when there is one.
#include <cstdio>
#include <cstring>

#include "StoryCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: velvetine-storycheck CONTENT_DIR\n"
    "Checks a content folder (the language files and the pictures and fonts they\n"
    "name, such as build/resources) and prints every problem as\n"
    "\"file: key: what was expected\". Exits 0 when the content is complete, 1 when\n"
    "there are problems, 2 on a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::vector<storycheck::Problem> problems = storycheck::checkContent(argv[1]);
    for (const storycheck::Problem& problem : problems) {
        if (problem.key.empty())
            std::printf("%s: %s\n", problem.file.c_str(), problem.message.c_str());
        else
            std::printf("%s: %s: %s\n", problem.file.c_str(), problem.key.c_str(), problem.message.c_str());
    }
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", argv[1]);
        return 1;
    }
    std::printf("%s: the content is complete\n", argv[1]);
    return 0;
}
