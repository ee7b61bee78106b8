// Text pictures are bounded: a label renders only the part of a line that can
// show (inside its box, on the output), and all pictures together stay within
// the cache's budget, the least recently drawn remade when drawn again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineState.h"
#include "SystemFonts.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/TextPictures.h"

namespace {

const stage::Color kBackground(0, 0, 255);

class TextPicturesTest : public support::EngineTest {
protected:
    void SetUp() override { stage::TextPictures::clear(); }
    void TearDown() override {
        stage::TextPictures::setBudget(stage::TextPictures::kDefaultBudget);
        stage::TextPictures::clear();
        support::EngineTest::TearDown();
    }
};

// Columns of output row y that hold ink (anything but the background).
int inkedColumns(const stage::OffscreenRenderer& out, int y, int from, int to) {
    int inked = 0;
    for (int x = from; x < to; ++x)
        if (!(out.pixel(x, y) == kBackground)) ++inked;
    return inked;
}

// A line far wider than any picture may be, with no box: the part on the
// output is drawn, and only a picture of about the output's width is made.
TEST_F(TextPicturesTest, AVeryLongLineIsDrawnFromAPictureOfWhatShows) {
    auto* label = stage::make<stage::Label>(std::string(60000, 'H'), support::kLatin, 20);
    stage::RefPtr<stage::Label> keep(label);
    ASSERT_GT(label->renderedSize().width, 100000.0f);
    label->setAnchorPoint({0.0f, 0.5f});
    label->setPosition({-50000.0f, 40.0f});  // the middle of the line lies on the output
    stage::OffscreenRenderer out(400, 80, 1.0f);
    stage::LogCapture capture;
    out.renderTree(*label, kBackground);
    if (const char* shots = std::getenv("VELVETINE_SHOTS")) out.savePng(std::string(shots) + "/long-line.png");
    // Across the whole output, from edge to edge.
    for (int from : {0, 175, 350}) EXPECT_GT(inkedColumns(out, 40, from, from + 50), 10) << "no ink from x " << from;
    const std::size_t lineHeight = 30;
    EXPECT_LT(stage::TextPictures::bytesHeld(), (400 + 100) * lineHeight * 4) << "a picture of the whole line was made";
    EXPECT_EQ(capture.text(), "");
}

// A long text wrapped in a box: thousands of lines, pictures only of those on
// the output.
TEST_F(TextPicturesTest, OnlyTheLinesOnTheOutputGetPictures) {
    std::string text;
    while (text.size() < 200000) text += "words of a long text ";
    auto* label = stage::make<stage::Label>(text, support::kLatin, 20, stage::Size(380, 0));
    stage::RefPtr<stage::Label> keep(label);
    label->setOverflow(stage::TextOverflow::ResizeHeight);
    ASSERT_GT(label->lineCount(), 2000);
    label->setAnchorPoint({0.5f, 1.0f});
    label->setPosition({200.0f, 300.0f});  // its top lines fill the output
    stage::OffscreenRenderer out(400, 300, 1.0f);
    out.renderTree(*label, kBackground);
    EXPECT_GT(inkedColumns(out, 290, 0, 400) + inkedColumns(out, 280, 0, 400), 100) << "the top lines must show";
    EXPECT_LT(stage::TextPictures::bytesHeld(), 400u * 400u * 4u) << "pictures of lines off the output were made";
}

TEST_F(TextPicturesTest, TheCacheStaysWithinItsBudgetAndRemakesWhatItDropped) {
    stage::TextPictures::setBudget(64 * 1024);
    std::vector<stage::RefPtr<stage::Label>> labels;
    for (int i = 0; i < 40; ++i) labels.emplace_back(stage::make<stage::Label>("line " + std::to_string(i) + " of text", support::kLatin, 20));
    stage::OffscreenRenderer out(300, 60, 1.0f);
    stage::LogCapture capture;
    for (auto& label : labels) {
        label->setPosition({150.0f, 30.0f});
        out.renderTree(*label, kBackground);
        EXPECT_LE(stage::TextPictures::bytesHeld(), 64u * 1024u);
    }
    EXPECT_EQ(capture.count("TextPictures"), 1) << "the budget is said once: " << capture.text();
    const int drawnLast = inkedColumns(out, 30, 0, 300);
    out.renderTree(*labels.front(), kBackground);  // dropped long ago: made again
    EXPECT_GT(inkedColumns(out, 30, 0, 300), drawnLast / 2);
    EXPECT_LE(stage::TextPictures::peakBytesHeld(), 64u * 1024u + 300u * 30u * 4u);
}

}  // namespace
