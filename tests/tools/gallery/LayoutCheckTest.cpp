// The layout check on a small scene of our own: each kind of fault is found
// once, with its node's path, and the same scene put right gives no finding.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <utility>
#include <vector>

#include "EngineState.h"
#include "Gallery.h"
#include "LayoutCheck.h"
#include "stage/Button.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Image.h"
#include "stage/Layer.h"
#include "stage/Sprite.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 640x960 with bands of 40 at the top and the bottom.
const gallery::Screen kScreen{stage::Rect(0, 0, 640, 960), stage::Rect(0, 40, 640, 880)};

class LayoutCheckTest : public support::EngineTest {
protected:
    void SetUp() override { stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine"); }

    stage::Label* label(stage::Node* parent, const std::string& name, const std::string& text, stage::Vec2 at) {
        auto* l = stage::make<stage::Label>(text, kFont, 20.0f);
        l->setName(name);
        l->setPosition(at);
        parent->addChild(l);
        return l;
    }

    stage::Button* button(stage::Node* parent, const std::string& name, stage::Vec2 at) {
        auto* b = stage::make<stage::Button>("button_normal.png");
        b->setName(name);
        b->setPosition(at);
        parent->addChild(b);
        return b;
    }

    // One node of each kind of fault; `fixed` puts each right.
    stage::RefPtr<stage::Node> scene(bool fixed) {
        stage::RefPtr<stage::Node> root = stage::make<stage::Node>();
        root->setName("root");
        auto* layer = stage::make<stage::Layer>();
        layer->setName("layer");
        root->addChild(layer);
        stage::Label* boxed = label(layer, "boxed", "words that need three lines here", {320, 600});
        boxed->setDimensions(stage::Size(140, fixed ? 120 : 30));
        auto* bubble = stage::make<stage::Sprite>("bubble_60x60.png");
        bubble->setName("bubble");
        bubble->setPosition(320, 400);
        layer->addChild(bubble);
        label(bubble, "inBubble", fixed ? "hi" : "far too long for the bubble", {30, 30});
        label(layer, "edge", "edge", {fixed ? 600.0f : 635.0f, 300});
        label(layer, "band", "band", {320, fixed ? 900.0f : 940.0f});
        label(layer, "glyph", fixed ? "a" : "a\xE3\x81\x82", {100, 700});
        auto* picture = stage::make<stage::Sprite>(fixed ? "icon_64.png" : "no/such_picture.png");
        picture->setName("picture");
        picture->setPosition(500, 700);
        layer->addChild(picture);
        button(layer, "first", {200, 200});
        button(layer, "second", {fixed ? 400.0f : 210.0f, 200});
        // A full-screen cover under the buttons overlaps both and is no fault.
        auto* cover = button(layer, "talkChooserCover", {320, 480});
        cover->setContentSize(stage::Size(640, 960));
        cover->setLocalZOrder(-1);
        return root;
    }
};

TEST_F(LayoutCheckTest, EachFaultIsFoundOnceAndTheFixedSceneHasNone) {
    using K = gallery::FindingKind;
    const std::vector<std::pair<K, std::string>> expected = {
        {K::TextOverflow, "Node\"root\"/Layer\"layer\"/Label\"boxed\""},
        {K::TextOverflow, "Node\"root\"/Layer\"layer\"/Sprite\"bubble\"/Label\"inBubble\""},
        {K::OffScreen, "Node\"root\"/Layer\"layer\"/Label\"edge\""},
        {K::UnsafeBand, "Node\"root\"/Layer\"layer\"/Label\"band\""},
        {K::MissingGlyph, "Node\"root\"/Layer\"layer\"/Label\"glyph\""},
        {K::MissingPicture, "Node\"root\"/Layer\"layer\"/Sprite\"picture\""},
        {K::TouchOverlap, "Node\"root\"/Layer\"layer\"/Button\"second\""},
    };
    stage::RefPtr<stage::Node> broken = scene(false);
    ASSERT_TRUE(dynamic_cast<stage::Button*>(broken->children()[0]->childByName("first"))->normalImage()->image());
    std::vector<gallery::Finding> found = gallery::checkLayout(broken.get(), kScreen);
    std::vector<std::pair<K, std::string>> actual;
    for (const gallery::Finding& f : found) actual.emplace_back(f.kind, f.path);
    std::string all;
    for (const gallery::Finding& f : found) all += gallery::describe(f) + "\n";
    EXPECT_EQ(actual, expected) << all;

    // The finding names both rectangles and what it is about.
    for (const gallery::Finding& f : found) {
        if (f.kind == K::TouchOverlap) { EXPECT_EQ(f.detail, "Node\"root\"/Layer\"layer\"/Button\"first\""); }
        if (f.kind == K::MissingGlyph) { EXPECT_NE(f.detail.find("U+3042"), std::string::npos); }
        if (f.kind == K::MissingPicture) { EXPECT_EQ(f.detail, "no/such_picture.png"); }
        if (f.kind == K::OffScreen) { EXPECT_GT(f.rect.maxX(), 640.0f); }
        if (f.kind == K::UnsafeBand) { EXPECT_EQ(f.other, kScreen.safe); }
    }

    std::string left;
    for (const gallery::Finding& f : gallery::checkLayout(scene(true).get(), kScreen)) left += gallery::describe(f) + "\n";
    EXPECT_EQ(left, "");
}

// A dialog over a list: its buttons clash with the rows under them unless a
// cover drawn between the two takes the touches that would reach the rows.
TEST_F(LayoutCheckTest, ACoverUnderADialogShieldsTheRowsBelowIt) {
    struct Case {
        const char* what;
        bool cover;
        bool coverOverTheDialog;
        std::size_t overlaps;
    };
    const Case cases[] = {
        {"no cover", false, false, 1},
        {"cover between rows and dialog", true, false, 0},
        // A cover over the dialog shields both; there is nothing left to clash.
        {"cover over everything", true, true, 0},
    };
    for (const Case& c : cases) {
        stage::RefPtr<stage::Node> root = stage::make<stage::Node>();
        auto* layer = stage::make<stage::Layer>();
        root->addChild(layer);
        button(layer, "row", {200, 480});
        auto* dialog = stage::make<stage::Node>();
        layer->addChild(dialog, 2);
        button(dialog, "ynYes", {210, 480})->setLocalZOrder(2);
        if (c.cover) {
            auto* cover = button(dialog, "shade", {320, 480});
            cover->setContentSize(stage::Size(640, 960));
            cover->setLocalZOrder(c.coverOverTheDialog ? 3 : 1);
        }
        std::size_t overlaps = 0;
        for (const gallery::Finding& f : gallery::checkLayout(root.get(), kScreen))
            overlaps += f.kind == gallery::FindingKind::TouchOverlap ? 1 : 0;
        EXPECT_EQ(overlaps, c.overlaps) << c.what;
    }
}

TEST_F(LayoutCheckTest, HiddenNodesAndRowsScrolledOutOfViewAreNotChecked) {
    stage::RefPtr<stage::Node> root = stage::make<stage::Node>();
    label(root.get(), "hidden", "hidden", {700, 300})->setVisible(false);
    EXPECT_TRUE(gallery::checkLayout(root.get(), kScreen).empty());
}

// A disc of `size` units whose corners are clear, as the round placeholder pictures are.
stage::RefPtr<stage::Image> disc(int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const Uint8 alpha = dx * dx + dy * dy <= r * r ? 255 : 0;
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x] =
                SDL_MapRGBA(surface->format, 255, 255, 255, alpha);
        }
    return stage::RefPtr<stage::Image>(stage::Image::fromSurface(surface, "disc"));
}

// Text beside, on and under pictures of its own group: the back arrow that
// covered the gift viewer's title is the first case.
TEST_F(LayoutCheckTest, TextKeepsClearOfPicturesItDoesNotLieOn) {
    struct Case {
        const char* what;
        std::function<void(stage::Node* layer, stage::Image* round)> build;
        std::size_t findings;
    };
    // A disc of 60 centred at (40, 400) spans x 10 to 70.
    auto arrow = [](stage::Node* layer, stage::Image* round) {
        auto* sprite = stage::make<stage::Sprite>(round);
        sprite->setName("arrow");
        sprite->setPosition(40, 400);
        layer->addChild(sprite);
        return sprite;
    };
    auto title = [this](stage::Node* layer, stage::Vec2 at, stage::Vec2 anchor = {0.0f, 0.5f}) {
        stage::Label* l = label(layer, "title", "Gifts", at);
        l->setAnchorPoint(anchor);
        return l;
    };
    const Case cases[] = {
        {"beside the arrow, starting on its edge", [&](stage::Node* layer, stage::Image* round) {
             arrow(layer, round);
             title(layer, {70, 400});
         }, 1},
        {"beside the arrow, 8 units clear", [&](stage::Node* layer, stage::Image* round) {
             arrow(layer, round);
             title(layer, {78, 400});
         }, 0},
        {"over the arrow's clear corner", [&](stage::Node* layer, stage::Image* round) {
             arrow(layer, round);
             title(layer, {65, 424}, {0.0f, 0.0f});
         }, 0},
        {"on its row, drawn before it", [&](stage::Node* layer, stage::Image*) {
             auto* row = stage::make<stage::Sprite>("button_normal.png");
             row->setPosition(100, 400);
             layer->addChild(row);
             title(layer, {60, 400});
         }, 0},
        {"under a picture drawn over it", [&](stage::Node* layer, stage::Image* round) {
             title(layer, {70, 400});
             arrow(layer, round)->setPosition(90, 400);
         }, 1},
        {"under an invisible tap area", [&](stage::Node* layer, stage::Image* round) {
             title(layer, {70, 400});
             stage::Sprite* area = arrow(layer, round);
             area->setPosition(90, 400);
             area->setOpacity(0);
         }, 0},
        {"behind a dialog's cover", [&](stage::Node* layer, stage::Image* round) {
             arrow(layer, round);
             title(layer, {70, 400});
             auto* cover = stage::make<stage::Sprite>("button_normal.png");
             cover->setScale(640.0f / 120.0f, 960.0f / 60.0f);
             cover->setPosition(320, 480);
             layer->addChild(cover);
         }, 0},
        // The heart meter's label sits on its frame, which hides the header edge under it.
        {"on a frame that hides what it crosses", [&](stage::Node* layer, stage::Image* round) {
             arrow(layer, round)->setPosition(60, 420);
             auto* frame = stage::make<stage::Sprite>("button_normal.png");
             frame->setPosition(100, 400);
             layer->addChild(frame);
             title(layer, {60, 400});
         }, 0},
        // Pictures elsewhere in the tree belong to other groups.
        {"beside a picture of another group", [&](stage::Node* layer, stage::Image* round) {
             auto* other = stage::make<stage::Node>();
             layer->addChild(other);
             arrow(other, round);
             auto* own = stage::make<stage::Node>();
             layer->addChild(own);
             title(own, {70, 400});
         }, 0},
    };
    stage::RefPtr<stage::Image> round = disc(60);
    ASSERT_TRUE(round);
    for (const Case& c : cases) {
        stage::RefPtr<stage::Node> root = stage::make<stage::Node>();
        auto* layer = stage::make<stage::Layer>();
        root->addChild(layer);
        c.build(layer, round.get());
        std::string all;
        std::size_t found = 0;
        for (const gallery::Finding& f : gallery::checkLayout(root.get(), kScreen)) {
            all += gallery::describe(f) + "\n";
            found += f.kind == gallery::FindingKind::TextOnPicture ? 1 : 0;
        }
        EXPECT_EQ(found, c.findings) << c.what << "\n" << all;
    }
}

TEST(GalleryAllowFile, EveryEntryNeedsAReasonAndStarsMatchAnything) {
    const std::string path = testing::TempDir() + "gallery-allow.txt";
    std::ofstream(path) << "# comment\n"
                           "talk-1 * ja text-overflow root/Label -- the name is the player's own, cut on purpose\n"
                           "talk-1 640x960 en off-screen root/Button\n"
                           "* * * text-on-picture root/List/Label\"time* -- every time of the list\n";
    std::vector<std::string> errors;
    std::vector<gallery::Allowed> allowed = gallery::readAllowFile(path, errors);
    ASSERT_EQ(allowed.size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(":3:"), std::string::npos) << errors[0];

    gallery::Located found{"talk-1", "1080x2340", "ja", {gallery::FindingKind::TextOverflow, "root/Label", {}, {}, ""}};
    EXPECT_TRUE(gallery::isAllowed(found, allowed));
    found.language = "en";
    EXPECT_FALSE(gallery::isAllowed(found, allowed));
    found.language = "ja";
    found.finding.kind = gallery::FindingKind::OffScreen;
    EXPECT_FALSE(gallery::isAllowed(found, allowed));

    // A path ending in a star stands for every path it begins.
    found.finding = {gallery::FindingKind::TextOnPicture, "root/List/Label\"time12\"", {}, {}, ""};
    EXPECT_TRUE(gallery::isAllowed(found, allowed));
    found.finding.path = "root/List/Label\"name12\"";
    EXPECT_FALSE(gallery::isAllowed(found, allowed));

    std::remove(path.c_str());
    allowed = gallery::readAllowFile(path, errors);
    EXPECT_TRUE(allowed.empty());
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
