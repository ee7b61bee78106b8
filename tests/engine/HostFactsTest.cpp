// The host's facts as the engine asks them, and the keyboard following the focus.
#include "stage/HostFacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/Device.h"
#include "stage/EditBox.h"
#include "stage/Log.h"
#include "stage/Ref.h"

namespace {

using stage::Device;
using stage::Language;

// The host takes plain functions that carry no state, so their calls are gathered in a global list
// that SetUp empties.
std::vector<std::string> gHostKeyboardCalls;

// Writes the mode and the return key as their enum numbers, so "show 1 1" is a single-line box
// with a Done key.
void recordHostShowKeyboard(stage::InputMode mode, stage::ReturnKeyType returnKey) {
    gHostKeyboardCalls.push_back("show " + std::to_string(static_cast<int>(mode)) + " " +
                             std::to_string(static_cast<int>(returnKey)));
}
void recordHostHideKeyboard() { gHostKeyboardCalls.push_back("hide"); }

class HostFactsTest : public ::testing::Test {
protected:
    // Hands a new host to the engine, which owns it from then on, and returns a reference to its
    // live values. A test can change a fact through it later, but only while this host stays
    // installed.
    stage::HostFactValues& install(stage::HostFactValues values = {}) {
        // The cast holds because install gives back the very object passed in, which is a
        // ValueHostFacts.
        auto* host = static_cast<stage::ValueHostFacts*>(
            stage::HostFacts::install(std::make_unique<stage::ValueHostFacts>(values, recordHostShowKeyboard, recordHostHideKeyboard)));
        return host->values();
    }
    void SetUp() override {
        Device::reset();
        gHostKeyboardCalls.clear();
    }
    void TearDown() override {
        // Clearing the focus can call the host's hide function, so it comes before the host is
        // taken away.
        stage::TextInput::clearFocus();
        stage::AutoreleasePool::drain();
        stage::HostFacts::install(nullptr);
        Device::reset();
    }
};

TEST_F(HostFactsTest, TheHostsFactsAnswerUnlessATestSetOne) {
    stage::HostFactValues& facts = install();
    facts.language = Language::Chinese;
    facts.country = "CN";
    facts.platform = stage::Platform::Android;
    facts.tablet = true;
    facts.model = "Pixel 8";
    facts.osVersion = "14";
    facts.fontScale = 1.3f;
    EXPECT_EQ(Device::language(), Language::Chinese);
    EXPECT_EQ(Device::country(), "CN");
    EXPECT_EQ(Device::platform(), stage::Platform::Android);
    EXPECT_TRUE(Device::isTablet());
    EXPECT_EQ(Device::model(), "Pixel 8");
    EXPECT_EQ(Device::osVersion(), "14");
    EXPECT_FLOAT_EQ(Device::fontScale(), 1.3f);
    // A fact the host changes later is seen at the next ask.
    facts.country = "TW";
    EXPECT_EQ(Device::country(), "TW");
    // A value set on Device wins over the host's from here on, although the host still says "TW"
    // and 1.3.
    Device::setCountry("JP");
    Device::setFontScale(2.0f);
    EXPECT_EQ(Device::country(), "JP");
    EXPECT_FLOAT_EQ(Device::fontScale(), 2.0f);
}

TEST_F(HostFactsTest, AMissingFactIsLoggedOnceAndDefaults) {
    // Default values leave every fact unset, so each getter has to fall back on its own default.
    install();
    stage::LogCapture log;
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(Device::platform(), stage::Platform::Linux);
        EXPECT_FALSE(Device::isTablet());
        EXPECT_EQ(Device::model(), "");
        EXPECT_FLOAT_EQ(Device::fontScale(), 1.0f);
    }
    // Three asks give one line for each fact: the log remembers which were reported, and one
    // missing fact does not silence another.
    EXPECT_EQ(log.count("the host gave no platform"), 1);
    EXPECT_EQ(log.count("the host gave no tablet"), 1);
    EXPECT_EQ(log.count("the host gave no model"), 1);
    EXPECT_EQ(log.count("the host gave no font scale"), 1);
}

TEST_F(HostFactsTest, LanguageCodesAndLocaleNamesGiveTheEnginesLanguage) {
    struct Case {
        const char* code;
        std::optional<Language> language;
    };
    // Case does not matter, and a region may follow after "-" or "_". The language part must match
    // whole: "english" is refused though it begins with "en".
    const Case cases[] = {
        {"zh", Language::Chinese}, {"ZH_cn", Language::Chinese}, {"ja-JP", Language::Japanese},
        {"nb", Language::Norwegian}, {"nn", Language::Norwegian}, {"en", Language::English},
        // The second Chinese variant is the country's doing, never the device's language.
        {"sh", std::nullopt}, {"sv", std::nullopt}, {"e", std::nullopt}, {"", std::nullopt},
        {"english", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::languageFromCode(c.code), c.language) << c.code;
}

TEST_F(HostFactsTest, TheKeyboardFollowsTheFocusWithTheBoxsModeAndReturnKey) {
    install();
    // The boxes are in no scene, so these references are what keeps them alive through the test.
    stage::RefPtr<stage::EditBox> name = stage::make<stage::EditBox>(stage::Size(200, 40), "");
    name->setInputMode(stage::InputMode::SingleLine);
    name->setReturnType(stage::ReturnKeyType::Done);
    stage::RefPtr<stage::EditBox> note = stage::make<stage::EditBox>(stage::Size(200, 40), "");
    note->setReturnType(stage::ReturnKeyType::Send);

    name->focus();
    note->focus();  // focus moves: the keyboard is asked again for the new box
    note->unfocus();
    note->unfocus();  // nothing more when nothing had the focus
    name->focus();
    name->insertText("Mia");
    name->pressReturn();  // a single-line box ends editing on return
    note->focus();
    stage::TextInput::clearFocus();  // the player closed the keyboard
    stage::TextInput::clearFocus();
    // The two focus calls give two shows with no hide between them. Then come the unfocus, the
    // focus on the name box, its return key, the focus on the note box and the first clearFocus.
    // The repeated unfocus and clearFocus add nothing. The note box never had its mode set, hence
    // the 0.
    const std::vector<std::string> expected = {"show 1 1", "show 0 2", "hide", "show 1 1", "hide", "show 0 2", "hide"};
    EXPECT_EQ(gHostKeyboardCalls, expected);
    // Return ended the editing without adding a line break to the text.
    EXPECT_EQ(name->text(), "Mia");
}

}  // namespace
