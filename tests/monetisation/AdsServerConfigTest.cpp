// The two server configuration replies of the ad manager, over real HTTP on
// 127.0.0.1: what is asked for, and what each kind of reply leaves behind.
#include <string>

#include "AdsTestSupport.h"
#include "services/ServerReply.h"

namespace {

using adstest::LoopbackServer;
using adstest::Reply;

class AdsServerConfigTest : public adstest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ads_ = &freshAds();
        ads_->setRequestTimeout(250);
    }
    void fetch(bool ratio, const std::string& url) {
        if (ratio) {
            ads_->setInterstitialRatio(url);
        } else {
            ads_->setVideoAdfurikunNativeReloadTime(url);
        }
        EXPECT_TRUE(pumpUntil([] { return stage::HttpClient::instance().pendingCount() == 0; })) << url;
    }

    AdsManager* ads_ = nullptr;
    LoopbackServer server_;
};

// About 100 KB of valid JSON: more than any configuration reply may be.
// Over the one bound on reply bodies, however valid.
std::string hugeReply() {
    return "{\"nend\":70,\"adfuriInterval\":5,\"pad\":\"" + std::string(serverreply::kMaxBodyBytes, 'x') + "\"}";
}

// A valid object whose padding nests far deeper than a recursive parser's stack allows.
std::string deepReply() {
    return "{\"nend\":1,\"adfuriInterval\":1,\"deep\":" + std::string(15000, '[') + std::string(15000, ']') + "}";
}

constexpr int kSlowMs = 700;

TEST_F(AdsServerConfigTest, InterstitialSharesFollowOnlyReplies200) {
    struct Case {
        const char* label;
        Reply reply;
        int nend;
        int imobile;
    };
    // Before every case the shares are 10 and 20, so "unchanged" shows.
    const Case cases[] = {
        {"both members", {200, "{\"nend\":70,\"imobile\":30}"}, 70, 30},
        {"only nend", {200, "{\"nend\":70}"}, 70, 50},
        {"empty object", {200, "{}"}, 50, 50},
        {"other members only", {200, "{\"x\":1}"}, 50, 50},
        {"wrong types", {200, "{\"nend\":\"70\",\"imobile\":7.5}"}, 50, 50},
        {"null and object members", {200, "{\"nend\":null,\"imobile\":{}}"}, 50, 50},
        {"beyond 32 bits", {200, "{\"nend\":12345678901,\"imobile\":-12345678901}"}, 50, 50},
        {"negative share kept", {200, "{\"nend\":-5,\"imobile\":0}"}, -5, 0},
        {"deeply nested padding", {200, deepReply()}, 1, 50},
        {"status 201", {201, "{\"nend\":70,\"imobile\":30}"}, 10, 20},
        {"status 203", {203, "{\"nend\":70,\"imobile\":30}"}, 10, 20},
        {"status 299", {299, "{\"nend\":70,\"imobile\":30}"}, 10, 20},
        {"status 404", {404, "{\"nend\":70,\"imobile\":30}"}, 10, 20},
        {"status 500", {500, "oops"}, 10, 20},
        {"not JSON", {200, "<html>busy</html>"}, 10, 20},
        {"empty body", {200, ""}, 10, 20},
        {"JSON array", {200, "[{\"nend\":70}]"}, 10, 20},
        {"JSON text", {200, "\"nend\""}, 10, 20},
        {"JSON number", {200, "70"}, 10, 20},
        {"trailing garbage", {200, "{\"nend\":70} {"}, 10, 20},
        {"truncated object", {200, "{\"nend\":70,"}, 10, 20},
        {"huge", {200, hugeReply()}, 10, 20},
        {"slow", {200, "{\"nend\":70}", kSlowMs}, 10, 20},
        {"cut off", {200, "{\"nend\":70,\"imobile\":30}", 0, true}, 10, 20},
    };
    for (const Case& c : cases) {
        stage::HttpResponse start;
        start.succeeded = true;
        start.responseCode = 200;
        start.body = "{\"nend\":10,\"imobile\":20}";
        ads_->onInterstitialRatioReply(start);
        server_.answer(c.reply);
        server_.forget();

        fetch(true, server_.url("/config/ratio.php?app=1"));
        EXPECT_EQ(ads_->getNendShare(), c.nend) << c.label << ": expected nend " << c.nend << ", got "
                                                << ads_->getNendShare();
        EXPECT_EQ(ads_->getImobileShare(), c.imobile) << c.label << ": expected imobile " << c.imobile << ", got "
                                                      << ads_->getImobileShare();
        const auto seen = server_.seen();
        ASSERT_EQ(seen.size(), 1u) << c.label;
        EXPECT_EQ(seen[0].method, "GET") << c.label;
        EXPECT_EQ(seen[0].path, "/config/ratio.php") << c.label;
    }
}

TEST_F(AdsServerConfigTest, ReloadTimeFollowsOnlyReplies200) {
    struct Case {
        const char* label;
        Reply reply;
        float seconds;
    };
    // The reload time starts at 60 seconds.
    const Case cases[] = {
        {"five minutes", {200, "{\"adfuriInterval\":5}"}, 300.0f},
        {"empty object", {200, "{}"}, 420.0f},
        {"a text", {200, "{\"adfuriInterval\":\"5\"}"}, 420.0f},
        {"a fraction", {200, "{\"adfuriInterval\":1.5}"}, 420.0f},
        {"largest integer, no overflow", {200, "{\"adfuriInterval\":2147483647}"}, 2147483647.0f * 60.0f},
        {"negative", {200, "{\"adfuriInterval\":-1}"}, -60.0f},
        {"deeply nested padding", {200, deepReply()}, 60.0f},
        {"status 201", {201, "{\"adfuriInterval\":5}"}, 60.0f},
        {"status 299", {299, "{\"adfuriInterval\":5}"}, 60.0f},
        {"status 404", {404, "{\"adfuriInterval\":5}"}, 60.0f},
        {"not JSON", {200, "adfuriInterval=5"}, 60.0f},
        {"JSON array", {200, "[5]"}, 60.0f},
        {"huge", {200, hugeReply()}, 60.0f},
        {"slow", {200, "{\"adfuriInterval\":5}", kSlowMs}, 60.0f},
        {"cut off", {200, "{\"adfuriInterval\":5}", 0, true}, 60.0f},
    };
    for (const Case& c : cases) {
        ads_ = &freshAds();
        ads_->setRequestTimeout(250);
        ASSERT_EQ(ads_->getVideoNativeReloadTime(), 60.0f);
        server_.answer(c.reply);
        server_.forget();

        fetch(false, server_.url("/config/reload.php"));
        EXPECT_EQ(ads_->getVideoNativeReloadTime(), c.seconds)
            << c.label << ": expected " << c.seconds << ", got " << ads_->getVideoNativeReloadTime();
        const auto seen = server_.seen();
        ASSERT_EQ(seen.size(), 1u) << c.label;
        EXPECT_EQ(seen[0].method, "GET") << c.label;
        EXPECT_EQ(seen[0].path, "/config/reload.php") << c.label;
    }
}

TEST_F(AdsServerConfigTest, ReloadTimeIsAskedForEvenWithAdsRemoved) {
    ads_->removeAds();
    server_.answer({200, "{\"adfuriInterval\":2,\"nend\":70}"});
    fetch(true, server_.url("/ratio"));
    fetch(false, server_.url("/reload"));
    ASSERT_EQ(server_.seen().size(), 1u) << "only the reload time is asked for";
    EXPECT_EQ(server_.seen()[0].path, "/reload");
    EXPECT_EQ(ads_->getVideoNativeReloadTime(), 120.0f);
    EXPECT_EQ(ads_->getNendShare(), 50);
}

TEST_F(AdsServerConfigTest, AReplyAfterTheManagerIsGoneReachesNothing) {
    server_.answer({200, "{\"adfuriInterval\":5}", 150});
    ads_->setVideoAdfurikunNativeReloadTime(server_.url("/reload"));
    AdsManager::destroyInstance();
    AdsManager& fresh = freshAds();
    pumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(fresh.getVideoNativeReloadTime(), 60.0f);
}

}  // namespace
