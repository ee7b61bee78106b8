// The gallery's command line: a writer's content folder, and a folder that is
// none refused before any screen is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gallery.h"

namespace {

bool parse(std::vector<std::string> arguments, gallery::Options& options, std::string& error) {
    arguments.insert(arguments.begin(), "velvetine-gallery");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return gallery::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(GalleryOptionsTest, AContentFolderIsTakenAndANonFolderRefused) {
    gallery::Options options;
    std::string error;
    ASSERT_TRUE(parse({"out", "--content", VELVETINE_BUILD_RESOURCES_DIR, "--languages", "ja,en"}, options, error)) << error;
    EXPECT_EQ(options.contentDir, VELVETINE_BUILD_RESOURCES_DIR);
    EXPECT_EQ(options.languages, (std::vector<std::string>{"ja", "en"}));

    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } refused[] = {
        {{"out", "--content", "/no/such/folder"}, "is no content folder"},
        {{"out", "--content"}, "--content"},
        {{"out", "--jobs", "0"}, "--jobs"},
        {{"out", "other"}, "one output folder only"},
        {{"out", "--languages", "jp"}, "unknown language jp"},
    };
    for (const auto& c : refused) {
        gallery::Options other;
        std::string why;
        EXPECT_FALSE(parse(c.arguments, other, why)) << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

}  // namespace
