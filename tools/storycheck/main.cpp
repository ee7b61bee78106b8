// velvetine-storycheck CONTENT_DIR
// Prints every problem of a content folder as "file: key: what was expected"
// and exits with 1 when there is one.
#include <cstdio>

#include "StoryCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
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
