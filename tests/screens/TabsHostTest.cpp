// What the Java test host receives from the other tab's share and mail
// buttons and from the sequel promotion, in a real Java VM.
#include <cstdlib>

#include "AdsTestSupport.h"
#include "MainSceneSupport.h"
#include "screens/NextChapterLayer.h"
#include "services/BuildSettings.h"
#include "stage/OpenUrl.h"

namespace mainscene {
namespace {

class TabsHostTest : public MainSceneTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(adstest::ensureJavaVM()) << "no Java VM";
        adstest::Host::reset();
        MainSceneTest::SetUp();
        BuildSettings::getInstance()->reset();
    }
    void TearDown() override {
        BuildSettings::getInstance()->reset();
        MainSceneTest::TearDown();
        adstest::Host::reset();
    }

    // The host calls from now on whose name starts with one of the prefixes.
    static std::vector<std::string> hostCalls(const std::vector<std::string>& prefixes) {
        std::vector<std::string> out;
        for (const std::string& call : adstest::Host::takeCalls())
            for (const std::string& prefix : prefixes)
                if (call.rfind(prefix + "(", 0) == 0) out.push_back(call);
        return out;
    }
};

TEST_F(TabsHostTest, ShareHandsTheHostTheTextLinkHashtagAndPicture) {
    open(1, 3);
    adstest::Host::takeCalls();
    std::srand(11);
    const int description = std::rand() % 4 + 1;
    std::srand(11);
    ASSERT_TRUE(app().tap(find("otherShare")));
    const std::string text = "desc" + std::to_string(description) + "-end";
    EXPECT_EQ(hostCalls({"setGameShareInfo", "showGameShare"}),
              (std::vector<std::string>{
                  "setGameShareInfo(\"" + text + "\", \"https://example.com/app\", \"#tag\", \"share.png\")",
                  "showGameShare()"}));
}

TEST_F(TabsHostTest, MailCarriesTheSupportAddressAndTheVersionInTheSubject) {
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(R"({"supportEmail": "help@example.com"})", "test"));
    adstest::Host::setResult("getPackageVersion", "1.4.2");
    open(1, 3);
    adstest::Host::takeCalls();
    ASSERT_TRUE(app().tap(find("otherMail")));
    EXPECT_EQ(hostCalls({"showGameShareMail"}),
              (std::vector<std::string>{
                  "showGameShareMail(\"help@example.com\", \"Velvetine Android v1.4.2\", \"Tell us\")"}));
}

TEST_F(TabsHostTest, PromotionOpensTheFirstInstalledSequelElseItsPage) {
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
        R"({"sequel": {"packageIds": ["com.example.next", "com.example.next.lite"],
            "redirectLink": "https://example.com/next"}})",
        "test"));
    GameScene& main = open(1, 2);
    main.showNextChapterMenu();
    adstest::Host::takeCalls();

    main.nextChapterLayer->openSequel();
    EXPECT_EQ(hostCalls({"isAppInstalled", "openOtherApp"}),
              (std::vector<std::string>{"isAppInstalled(\"com.example.next\")",
                                        "isAppInstalled(\"com.example.next.lite\")"}));
    EXPECT_EQ(stage::openedUrls(), (std::vector<std::string>{"https://example.com/next"}));

    adstest::Host::setResult("isAppInstalled", "true");
    main.nextChapterLayer->openSequel();
    EXPECT_EQ(hostCalls({"isAppInstalled", "openOtherApp"}),
              (std::vector<std::string>{"isAppInstalled(\"com.example.next\")", "openOtherApp(\"com.example.next\")"}));
    EXPECT_EQ(stage::openedUrls().size(), 1u) << "an installed sequel opens no page";
}

}  // namespace
}  // namespace mainscene
