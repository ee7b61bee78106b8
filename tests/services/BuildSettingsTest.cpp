#include "services/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "ServicesTestSupport.h"
#include "stage/Log.h"

namespace {

using services_test::dataPath;

class BuildSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings().reset(); }
    void TearDown() override { settings().reset(); }
    static BuildSettings& settings() { return *BuildSettings::getInstance(); }
};

TEST_F(BuildSettingsTest, ShippedFileHoldsTheDefaultsAndNothingElse) {
    ASSERT_TRUE(settings().load(std::string(VELVETINE_SOURCE_DIR) + "/resources/config/settings.json"));
    EXPECT_EQ(settings().cipherKey(), "Tulip=rain%9");
    EXPECT_EQ(settings().attributionKey(), "Wd3kQz7LpVn2Hs9TxR4bYe");
    EXPECT_EQ(settings().adChannel(false).appId, "");
    EXPECT_EQ(settings().adChannel(true).nativePlacement, "");
    EXPECT_EQ(settings().loginHost(), "");
    EXPECT_EQ(settings().loginCredentials(), "");
    EXPECT_TRUE(settings().adWebHosts().empty());
    EXPECT_EQ(settings().supportEmail(), "");
}

TEST_F(BuildSettingsTest, FullFileSetsEveryValueAndMissingMembersKeepDefaults) {
    ASSERT_TRUE(settings().load(dataPath("settings_full.json")));
    EXPECT_EQ(settings().cipherKey(), "Tulip=rain%9");  // absent from the file
    EXPECT_EQ(settings().attributionKey(), "AttrKeyForTests0000000");
    const AdChannelSettings& global = settings().adChannel(false);
    const AdChannelSettings& china = settings().adChannel(true);
    EXPECT_EQ(global.appId, "a0123456789abc");
    EXPECT_EQ(global.videoPlacement, "b0000000000002");
    EXPECT_EQ(china.appId, "a0123456789cba");
    EXPECT_EQ(china.bannerPlacement, "b1000000000003");
    EXPECT_EQ(settings().fixedInterstitialPlacement(), "b0000000000001");
    EXPECT_EQ(settings().loginHost(), "login.example.test");
    EXPECT_EQ(settings().loginCredentials(), "player:S3cretLogin");
    EXPECT_EQ(settings().crossPromotionHost(), "promo.example.test");
    EXPECT_EQ(settings().webHost(), "example.test");
    EXPECT_EQ(settings().adWebHosts(), (std::vector<std::string>{"ads1.example.test", "ads2.example.test",
                                                                  "ads3.example.test", "ads4.example.test"}));
    EXPECT_EQ(settings().timeServer(), "http://time.example.test/now.php");
    EXPECT_EQ(settings().heartTimeServer(), "http://hearts.example.test/");
    EXPECT_EQ(settings().heartTimeCredentials(), "heart:S3cretHeart");
    EXPECT_EQ(settings().chinaStorePage(), "https://cn-store.example.test/app/velvetine");
    EXPECT_EQ(settings().chinaCrossPromotionPage(), "https://cn-store.example.test/dev/quorvane");
    EXPECT_EQ(settings().supportEmail(), "support@example.test");
    EXPECT_EQ(settings().socialPage(), "https://social.example.test/quorvane");
    EXPECT_EQ(settings().sequelImage(), "sequel_banner.png");
    EXPECT_EQ(settings().sequelPackageIds(), (std::vector<std::string>{"com.example.sequel", "com.example.sequel.lite"}));
    EXPECT_EQ(settings().sequelChinaStorePage(), "https://cn-store.example.test/app/sequel");
    EXPECT_EQ(settings().sequelRedirectLink(), "https://example.test/r/sequel");
}

TEST_F(BuildSettingsTest, UnusableFileLogsOneLineAndChangesNothing) {
    ASSERT_TRUE(settings().load(dataPath("settings_full.json")));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", dataPath("no_such_settings.json")},
        {"truncated JSON", dataPath("settings_invalid.json")},
        {"not JSON at all", dataPath("xxtea_vectors.py")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage::LogCapture log;
        EXPECT_FALSE(settings().load(c.path));
        EXPECT_EQ(log.count("settings:"), 1) << log.text();
        EXPECT_FALSE(log.contains("S3cret")) << log.text();
        EXPECT_EQ(settings().cipherKey(), "Tulip=rain%9");
        EXPECT_EQ(settings().loginHost(), "login.example.test");
    }
    EXPECT_FALSE(settings().loadFromText("[1, 2]", "inline"));
    EXPECT_EQ(settings().loginHost(), "login.example.test");
}

TEST_F(BuildSettingsTest, EmptyCipherKeyFallsBackToTheBuiltInOne) {
    stage::LogCapture log;
    ASSERT_TRUE(settings().loadFromText(R"({"cipherKey": ""})", "inline"));
    EXPECT_EQ(settings().cipherKey(), "Tulip=rain%9");
    EXPECT_EQ(log.count("settings:"), 1);
}

TEST_F(BuildSettingsTest, StorePageAddressFillsTheOnePlaceholder) {
    const struct {
        std::string pageTemplate;
        std::string expected;
    } cases[] = {
        {"https://store.example.test/details?id=%s", "https://store.example.test/details?id=com.quorvane.velvetine"},
        {"%s", "com.quorvane.velvetine"},
        {"", ""},
        {"https://store.example.test/details", ""},
        {"https://store.example.test/%s/%s", ""},
        {"https://store.example.test/%n?id=%s", ""},
        {"https://store.example.test/?id=%s&x=%d", ""},
    };
    for (const auto& c : cases) {
        std::string json = "{\"store\": {\"pageTemplate\": \"" + c.pageTemplate + "\"}}";
        ASSERT_TRUE(settings().loadFromText(json, "inline"));
        EXPECT_EQ(settings().storePageAddress("com.quorvane.velvetine"), c.expected)
            << "template \"" << c.pageTemplate << "\"";
    }
}

TEST_F(BuildSettingsTest, UnsetValueIsReportedOncePerName) {
    stage::LogCapture log;
    EXPECT_FALSE(BuildSettings::isConfigured("", "test-only value"));
    EXPECT_FALSE(BuildSettings::isConfigured("", "test-only value"));
    EXPECT_TRUE(BuildSettings::isConfigured("set", "test-only value"));
    EXPECT_EQ(log.count("test-only value"), 1);
}

}  // namespace
