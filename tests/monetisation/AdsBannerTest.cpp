// Banners: what each network's banner sends the host, and the show and hide
// rules of the visible mark through the ad manager's banner list.
#include <string>
#include <vector>

#include "AdsTestSupport.h"

namespace {

using adstest::Host;
using adstest::HostTest;

class AdsBannerTest : public HostTest {};

TEST_F(AdsBannerTest, EachNetworkCreatesShowsAndHidesOnItsOwnHostCalls) {
    struct Case {
        const char* network;
        void (*create)(AdsManager&);
        const char* created;  // null: no host side
        const char* shown;
        const char* hidden;
    };
    const Case cases[] = {
        {"AdMob", [](AdsManager& a) { a.createBannerAdmob(4, "adm", 1, 2, 3, 4, 5, 6, 7, 8, true); },
         "createAdmobBanner(4, \"adm\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0)", "showAdmobBanner(4)",
         "hideAdmobBanner(4)"},
        {"AdGeneration", [](AdsManager& a) { a.createBannerAdGeneration(5, "adg", 1, 2, 3, 4, 5, 6, 7, 8, true); },
         "createAdGenerationBanner(5, \"adg\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, true)",
         "showAdGenerationBanner(5)", "hideAdGenerationBanner(5)"},
        {"AnyThink", [](AdsManager& a) { a.createBannerAnyThink(6, "at", 1, 2, 3, 4, 5, 6, 7, 8, false); },
         "createAnyThinkBanner(6, \"at\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, false)", "showAnyThinkBanner(6)",
         "hideAnyThinkBanner(6)"},
        {"Mintegral", [](AdsManager& a) { a.createBannerMintegral(7, "mt", 1, 2, 3, 4, 5, 6, 7, 8); },
         "createMintegralBanner(7, \"mt\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0)", "showMintegralBanner(7)",
         "hideMintegralBanner(7)"},
        {"Union", [](AdsManager& a) { a.createBannerUnion(8, "un", 1, 2, 3, 4, 5, 6, 7, 8); }, nullptr, nullptr,
         nullptr},
    };
    auto one = [](const char* call) { return call ? std::vector<std::string>{call} : std::vector<std::string>{}; };
    for (const Case& c : cases) {
        AdsManager& ads = freshAds();
        c.create(ads);
        EXPECT_EQ(Host::takeCalls(), one(c.created)) << c.network << " create";
        ASSERT_EQ(ads.getBanners().size(), 1u) << c.network;
        const AdsBanner& banner = *ads.getBanners().front();
        EXPECT_FALSE(banner.isVisible()) << c.network << " starts unmarked";
        ads.showBanner(true);
        EXPECT_EQ(Host::takeCalls(), one(c.shown)) << c.network << " show";
        EXPECT_TRUE(banner.isVisible()) << c.network << " show(true) marks even without a host side";
        ads.hideBanner(true);
        EXPECT_EQ(Host::takeCalls(), one(c.hidden)) << c.network << " hide";
        EXPECT_FALSE(banner.isVisible()) << c.network;
    }
}

// One banner (AnyThink, id 0) driven through a sequence of list operations.
TEST_F(AdsBannerTest, TheVisibleMarkDecidesWhatComesBack) {
    struct Step {
        const char* operation;
        void (*run)(AdsManager&);
        const char* hostCall;  // null: the host hears nothing
        bool markAfter;
    };
    const Step steps[] = {
        {"showBanner(false) before any show", [](AdsManager& a) { a.showBanner(false); }, nullptr, false},
        {"showBanner(true)", [](AdsManager& a) { a.showBanner(true); }, "showAnyThinkBanner(0)", true},
        {"hideBanner(false) hides for a moment", [](AdsManager& a) { a.hideBanner(false); }, "hideAnyThinkBanner(0)",
         true},
        {"showBanner(false) brings it back", [](AdsManager& a) { a.showBanner(false); }, "showAnyThinkBanner(0)",
         true},
        {"hideBanner(true) hides for good", [](AdsManager& a) { a.hideBanner(true); }, "hideAnyThinkBanner(0)", false},
        {"showBanner(false) keeps it hidden", [](AdsManager& a) { a.showBanner(false); }, nullptr, false},
        {"hideBanner(false) still asks the host", [](AdsManager& a) { a.hideBanner(false); }, "hideAnyThinkBanner(0)",
         false},
        {"showBanner(0) marks and shows", [](AdsManager& a) { a.showBanner(0); }, "showAnyThinkBanner(0)", true},
        {"hideBanner(9) finds nothing", [](AdsManager& a) { a.hideBanner(9); }, nullptr, true},
        {"showBanner(9) finds nothing", [](AdsManager& a) { a.showBanner(9); }, nullptr, true},
        {"hideBanner(0) unmarks and hides", [](AdsManager& a) { a.hideBanner(0); }, "hideAnyThinkBanner(0)", false},
    };
    AdsManager& ads = freshAds();
    ads.createBannerAnyThink(0, "at", 1, 2, 3, 4, 5, 6, 7, 8, false);
    Host::takeCalls();
    const AdsBanner& banner = *ads.getBanners().front();
    for (const Step& s : steps) {
        s.run(ads);
        const std::vector<std::string> expected =
            s.hostCall ? std::vector<std::string>{s.hostCall} : std::vector<std::string>{};
        const std::vector<std::string> actual = Host::takeCalls();
        EXPECT_EQ(actual, expected) << s.operation << ": expected [" << adstest::joined(expected) << "], got ["
                                    << adstest::joined(actual) << "]";
        EXPECT_EQ(banner.isVisible(), s.markAfter) << s.operation;
    }
}

TEST_F(AdsBannerTest, AMomentaryHideRestoresExactlyTheMarkedBanners) {
    AdsManager& ads = freshAds();
    ads.createBannerAnyThink(0, "a", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.createBannerAdmob(1, "b", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.createBannerMintegral(2, "c", 1, 2, 3, 4, 5, 6, 7, 8);
    ads.showBanner(0);
    ads.showBanner(2);
    Host::takeCalls();

    ads.hideBanner(false);
    EXPECT_EQ(Host::takeCalls(),
              (std::vector<std::string>{"hideAnyThinkBanner(0)", "hideAdmobBanner(1)", "hideMintegralBanner(2)"}));
    ads.showBanner(false);
    EXPECT_EQ(Host::takeCalls(), (std::vector<std::string>{"showAnyThinkBanner(0)", "showMintegralBanner(2)"}));
}

TEST_F(AdsBannerTest, AnIdShowsOnlyTheFirstBannerCreatedWithIt) {
    AdsManager& ads = freshAds();
    ads.createBannerAnyThink(0, "first", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.createBannerAdmob(0, "second", 1, 2, 3, 4, 5, 6, 7, 8, false);
    Host::takeCalls();
    ads.showBanner(0);
    EXPECT_EQ(Host::takeCalls(), std::vector<std::string>{"showAnyThinkBanner(0)"});
    EXPECT_FALSE(ads.getBanners()[1]->isVisible());
    ads.hideBanner(0);
    EXPECT_EQ(Host::takeCalls(), std::vector<std::string>{"hideAnyThinkBanner(0)"});
}

TEST_F(AdsBannerTest, ABannerOnItsOwnKeepsItsIdAndMark) {
    freshAds();
    AdsBannerUnion banner(12, "u", 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(banner.getId(), 12);
    banner.show(false);
    EXPECT_FALSE(banner.isVisible());
    banner.show(true);
    EXPECT_TRUE(banner.isVisible());
    banner.hide(false);
    EXPECT_TRUE(banner.isVisible()) << "a momentary hide keeps the mark";
    banner.setVisible(false);
    banner.setId(3);
    EXPECT_EQ(banner.getId(), 3);
    EXPECT_TRUE(Host::takeCalls().empty());
}

}  // namespace
