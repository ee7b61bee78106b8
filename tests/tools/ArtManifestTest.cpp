// The placeholder-art manifest: name expansion and line errors.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_ART_MANIFEST
#include "ArtManifest.h"

namespace {

TEST(ArtManifestTest, NamesExpandInEveryCombination) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"plain.png", {"plain.png"}},
        {"icon_{01..03}.png", {"icon_01.png", "icon_02.png", "icon_03.png"}},
        {"n_{9..11}.png", {"n_9.png", "n_10.png", "n_11.png"}},
        {"{,EN/}a_{on,off}.png", {"a_on.png", "a_off.png", "EN/a_on.png", "EN/a_off.png"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(art::expandName(c.pattern, &error), c.names) << c.pattern;
        EXPECT_EQ(error, "") << c.pattern;
    }
}

TEST(ArtManifestTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
    const art::Manifest manifest = art::parseManifest(
        "# comment\n"
        "good.png 10x20 #a0b0c0 circle\n"
        "nosize.png\n"
        "badsize.png 10x0\n"
        "open_{1..2.png 5x5\n"
        "backwards_{3..1}.png 5x5\n"
        "shape.png 5x5 star\n"
        "colour.png 5x5 #12345\n"
        "good.png 5x5\n"
        "../outside.png 5x5\n"
        "shade.png 1x1 #00000080 solid\n"
        "open_caption.png 5x5 \"Start\n"
        "{,EN/}start.png 300x90 round \"はじめる now\"\n");
    ASSERT_EQ(manifest.images.size(), 4u);
    EXPECT_EQ(manifest.images[0].name, "good.png");
    EXPECT_EQ(manifest.images[0].width, 10);
    EXPECT_EQ(manifest.images[0].height, 20);
    EXPECT_EQ(manifest.images[0].colour, 0xa0b0c0u);
    EXPECT_EQ(manifest.images[0].shape, "circle");
    EXPECT_EQ(manifest.images[1].alpha, 0x80);
    EXPECT_EQ(manifest.images[2].name, "start.png");
    EXPECT_EQ(manifest.images[2].shape, "round");
    EXPECT_EQ(manifest.images[3].caption, "はじめる now");  // one caption for every expanded name
    EXPECT_EQ(manifest.images[3].family, 1);
    std::vector<int> lines;
    for (const art::ManifestProblem& problem : manifest.problems) lines.push_back(problem.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

// An avatar family: parts of the caption go to the names in turn, and each
// name knows its place, which gives it a colour of its own.
TEST(ArtManifestTest, CaptionPartsGoToTheExpandedNamesInTurn) {
    const art::Manifest manifest = art::parseManifest("{,EN/}icon_{1..3}.png 90x90 avatar \"H|Y|M\"\n");
    ASSERT_TRUE(manifest.problems.empty());
    std::vector<std::string> captions;
    std::vector<int> places;
    for (const art::ImageEntry& image : manifest.images) {
        captions.push_back(image.caption);
        places.push_back(image.family);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"H", "Y", "M", "H", "Y", "M"}));
    EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(manifest.images[0].shape, "avatar");
}

}  // namespace
#endif
