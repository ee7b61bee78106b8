// User consent: when the form is needed, what is stored and what the host is told.
#include <optional>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "HeadlessApp.h"
#include "app/SplashScene.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {

using adstest::Host;
using adstest::HostTest;

constexpr const char* kKey = "KEY_USER_CONSENT";

// The consent as a fresh launch with this store would see it.
ConsentManager& consentWith(const char* country, const char* stored) {
    stage::SettingsStore::instance().remove(kKey);
    if (stored != nullptr) DataManager::getInstance()->saveData(kKey, stored, true);
    Host::reset();
    Host::setResult("getCountryCode", country);
    ConsentManager* consent = ConsentManager::getInstance();
    consent->reload();
    Host::takeCalls();
    return *consent;
}

std::optional<int> storedConsent() {
    if (!stage::SettingsStore::instance().has(kKey)) return std::nullopt;
    return DataManager::getInstance()->loadData(kKey, -99, true);
}

class ConsentManagerTest : public HostTest {};

TEST_F(ConsentManagerTest, TheFormComesOnlyInsideTheAreaUntilAnAnswerIsStored) {
    struct Case {
        const char* country;
        const char* stored;  // enciphered text stored before, or null
        bool formShown;
        std::optional<int> storedAfter;
        const char* hostCall;  // what the host is told, or null
    };
    const Case cases[] = {
        {"DE", nullptr, true, std::nullopt, nullptr},
        {"GB", nullptr, true, std::nullopt, nullptr},
        {"IS", nullptr, true, std::nullopt, nullptr},
        {"LI", nullptr, true, std::nullopt, nullptr},
        {"NO", nullptr, true, std::nullopt, nullptr},
        {"de", nullptr, false, 1, "setUserConsent(true)"},  // compared exactly: lower case is outside
        {"CH", nullptr, false, 1, "setUserConsent(true)"},
        {"US", nullptr, false, 1, "setUserConsent(true)"},
        {"", nullptr, false, 1, "setUserConsent(true)"},  // no host: outside
        {"DEU", nullptr, false, 1, "setUserConsent(true)"},
        {" DE", nullptr, false, 1, "setUserConsent(true)"},
        {"DE", "-1", true, -1, nullptr},
        {"DE", "0", false, 0, "setUserConsent(false)"},
        {"DE", "1", false, 1, "setUserConsent(true)"},
        {"US", "0", false, 0, "setUserConsent(false)"},
        {"DE", "7", true, 7, nullptr},  // not an answer: asked again, nothing rewritten
    };
    for (const Case& c : cases) {
        ConsentManager& consent = consentWith(c.country, c.stored);
        const bool shown = consent.requestUserConsent();
        const std::vector<std::string> told = adstest::callsNamed(Host::takeCalls(), "setUserConsent");
        const std::vector<std::string> expectedTold =
            c.hostCall ? std::vector<std::string>{c.hostCall} : std::vector<std::string>{};
        const std::string label =
            std::string("country \"") + c.country + "\", stored " + (c.stored ? c.stored : "nothing");
        EXPECT_EQ(shown, c.formShown) << label << ": expected form " << c.formShown << ", got " << shown;
        EXPECT_EQ(storedConsent(), c.storedAfter) << label;
        EXPECT_EQ(told, expectedTold) << label;
    }
}

TEST_F(ConsentManagerTest, EveryAreaCodeIsInside) {
    const char* area[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
                          "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO"};
    for (const char* code : area) {
        Host::setResult("getCountryCode", code);
        EXPECT_TRUE(ConsentManager::getInstance()->isRegionInEEA()) << code;
    }
    for (const char* code : {"CH", "US", "JP", "TR", "gb", "EU", ""}) {
        Host::setResult("getCountryCode", code);
        EXPECT_FALSE(ConsentManager::getInstance()->isRegionInEEA()) << code;
    }
}

TEST_F(ConsentManagerTest, AnUnreadableStoredAnswerAsksAgain) {
    stage::SettingsStore::instance().setString(kKey, "not a cipher text");
    Host::setResult("getCountryCode", "FR");
    ConsentManager* consent = ConsentManager::getInstance();
    consent->reload();
    EXPECT_EQ(consent->getConsent(), ConsentManager::kUndecided);
    EXPECT_TRUE(consent->requestUserConsent());
}

TEST_F(ConsentManagerTest, ARefusalIsStoredThenHandedToTheHostOnEveryLaunch) {
    ConsentManager& consent = consentWith("DE", nullptr);
    EXPECT_TRUE(consent.getUserConsent()) << "undecided counts as consent";
    ASSERT_TRUE(consent.requestUserConsent());

    consent.setUserConsent(false);
    EXPECT_EQ(storedConsent(), 0);
    EXPECT_TRUE(adstest::callsNamed(Host::takeCalls(), "setUserConsent").empty()) << "storing tells nobody";
    consent.updateUserConsent();
    EXPECT_EQ(Host::takeCalls(), std::vector<std::string>{"setUserConsent(false)"});
    EXPECT_FALSE(consent.getUserConsent());

    ConsentManager& relaunched = consentWith("DE", "0");
    EXPECT_FALSE(relaunched.requestUserConsent());
    EXPECT_EQ(adstest::callsNamed(Host::takeCalls(), "setUserConsent"),
              std::vector<std::string>{"setUserConsent(false)"});
}

// The splash asks for consent on entry: inside the area the form goes over
// it and the splash stays; elsewhere the host is told and the splash moves on.
TEST(ConsentSplashTest, TheSplashWaitsForTheFormOnlyInsideTheArea) {
    ASSERT_TRUE(adstest::ensureJavaVM());
    struct Case {
        const char* country;
        bool formShown;
    };
    for (const Case& c : {Case{"DE", true}, Case{"US", false}}) {
        support::HeadlessApp app;
        ConsentManager& consent = consentWith(c.country, nullptr);
        stage::Director::instance().runWithScene(SplashScene::create());
        app.step(1);
        const std::vector<std::string> told = adstest::callsNamed(Host::takeCalls(), "setUserConsent");
        EXPECT_EQ(told.size(), c.formShown ? 0u : 1u) << c.country << ": " << adstest::joined(told);
        EXPECT_EQ(consent.getConsent(), c.formShown ? ConsentManager::kUndecided : ConsentManager::kGiven)
            << c.country;
        app.run(SplashScene::kDelay + 0.5f);
        stage::Director& director = stage::Director::instance();
        const stage::Scene* running = director.runningScene();
        const std::string name = running ? running->className() : "none";
        if (c.formShown) {
            EXPECT_EQ(director.sceneCount(), 2u) << c.country << ": the form lies over the splash, running " << name;
        } else {
            EXPECT_EQ(director.sceneCount(), 1u) << c.country;
            EXPECT_NE(name, "SplashScene") << c.country << ": the splash must hand over after its delay";
        }
    }
}

}  // namespace
