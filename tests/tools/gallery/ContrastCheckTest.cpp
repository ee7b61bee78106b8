// The contrast check on scenes of our own: text colours and backdrops either
// side of 4.5 to 1, text faded by its opacity, and text a dialog's cover dims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContrastCheck.h"
#include "HeadlessApp.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Semantics.h"

namespace {

const char* const kContrastFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(ContrastRatioTest, FollowsTheWcagFormula) {
    struct Case {
        stage::Color a, b;
        double expected;
    } cases[] = {
        {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{118, 118, 118}, {255, 255, 255}, 4.54},  // the lightest grey that passes on white
        {{128, 128, 128}, {255, 255, 255}, 3.95},
        {{255, 0, 0}, {255, 255, 255}, 4.0},
        {{200, 100, 50}, {200, 100, 50}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gallery::contrastRatio(c.a, c.b), c.expected, 0.01)
            << "(" << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b) << ") on (" << int(c.b.r) << ","
            << int(c.b.g) << "," << int(c.b.b) << ")";
}

class ContrastCheckTest : public ::testing::Test {
protected:
    ContrastCheckTest() {
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
        app_.step();
    }
    stage::Label* text(stage::Node* parent, const std::string& name, stage::Color colour, float y) {
        auto* label = stage::make<stage::Label>("Readable words", kContrastFont, 28.0f);
        label->setName(name);
        label->setTextColor(colour);
        label->setPosition(40, y);
        parent->addChild(label);
        return label;
    }
    std::vector<std::string> flagged() {
        stage::OffscreenRenderer renderer(640, 960, 0.0f, stage::RendererKind::Software);
        std::vector<std::string> names;
        for (const gallery::Finding& f : gallery::checkContrast(scene_, renderer)) {
            EXPECT_EQ(f.kind, gallery::FindingKind::LowContrast);
            names.push_back(f.path.substr(f.path.rfind('/') + 1));
        }
        return names;
    }
    support::HeadlessApp app_;
    stage::Scene* scene_;
};

TEST_F(ContrastCheckTest, TextIsComparedWithWhatIsDrawnUnderIt) {
    auto* white = stage::make<stage::ColorLayer>(stage::Color(255, 255, 255), 640, 480);
    white->setPosition(0, 480);
    scene_->addChild(white);
    auto* pink = stage::make<stage::ColorLayer>(stage::Color(217, 88, 127), 640, 480);
    scene_->addChild(pink);
    text(white, "blackOnWhite", {0, 0, 0}, 400);
    text(white, "greyOnWhite", {128, 128, 128}, 300);
    text(white, "darkGreyOnWhite", {102, 102, 102}, 200);
    text(pink, "whiteOnPink", {255, 255, 255}, 400);  // 3.7 to 1
    stage::Label* faded = text(white, "fadedBlack", {0, 0, 0}, 100);
    faded->setOpacity(90);  // black at a third on white is a light grey
    EXPECT_EQ(flagged(), (std::vector<std::string>{"Label\"greyOnWhite\"", "Label\"fadedBlack\"", "Label\"whiteOnPink\""}));
}

TEST_F(ContrastCheckTest, TextUnderADialogsCoverIsNotReadThen) {
    auto* white = stage::make<stage::ColorLayer>(stage::Color(255, 255, 255), 640, 960);
    scene_->addChild(white);
    text(white, "under", {0, 0, 0}, 700);
    auto* cover = stage::make<stage::ColorLayer>(stage::Color(0, 0, 0, 160), 640, 960);
    cover->semantics().modal = true;
    scene_->addChild(cover);
    text(scene_, "onTheDialog", {40, 40, 40}, 300);  // dark on the dimmed backdrop
    EXPECT_EQ(flagged(), std::vector<std::string>{"Label\"onTheDialog\""});
}

}  // namespace
