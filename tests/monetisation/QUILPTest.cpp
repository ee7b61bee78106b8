// The launch report to the login server, over real HTTP on 127.0.0.1: the
// request as the server sees it, and what each kind of answer leaves stored.
#include <optional>
#include <string>

#include "AdsTestSupport.h"
#include "services/ServerReply.h"
#include "stage/Base64.h"
#include "stage/Device.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {

using adstest::Host;
using adstest::LoopbackServer;
using adstest::Reply;

constexpr const char* kCredentials = "velvet:s3cret!";

class QUILPTest : public adstest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
            "{\"hosts\":{\"login\":\"" + server_.base() + "\"},\"credentials\":{\"login\":\"" + kCredentials +
                "\"}}",
            "test"));
        Host::setResult("getPackageName", "com.quorvane.velvetine");
        Host::setResult("getPackageVersion", "1.2.3");
        Host::setResult("getOSVersion", "14");
        Host::setResult("getModelName", "Pixel & Co=1");
        login_ = freshLogin();
    }
    void TearDown() override {
        stage::HttpClient::instance().shutdown();
        if (login_ != nullptr) login_->release();
        HostTest::TearDown();
    }

    // A new report client, as on a fresh launch; the old one (if idle) goes.
    QUILP* freshLogin() {
        if (QUILP::_instance != nullptr) QUILP::_instance->release();
        EXPECT_EQ(QUILP::_instance, nullptr) << "the destructor forgets the instance";
        QUILP* login = QUILP::getInstance();
        login->setRequestTimeout(250);
        return login;
    }

    void logInAndWait() {
        login_->logIn();
        EXPECT_TRUE(pumpUntil([this] { return !login_->isRequesting(); }));
    }

    static std::optional<int> storedDeviceId() {
        if (!stage::SettingsStore::instance().has(QUILP::kDeviceIdKey)) return std::nullopt;
        return stage::SettingsStore::instance().getInt(QUILP::kDeviceIdKey, 0);
    }

    LoopbackServer server_;
    QUILP* login_ = nullptr;
};

TEST_F(QUILPTest, TheServerGetsThePathTheAuthorisationAndAnEscapedBody) {
    struct Case {
        stage::Language language;
        int storedId;  // 0: nothing stored
        const char* body;
    };
    const Case cases[] = {
        {stage::Language::English, 0,
         "pn=com.quorvane.velvetine&pv=1.2.3&ov=14&lang=en&model=Pixel%20%26%20Co%3D1&json=1"},
        {stage::Language::Japanese, 0,
         "pn=com.quorvane.velvetine&pv=1.2.3&ov=14&lang=ja&model=Pixel%20%26%20Co%3D1&json=1"},
        {stage::Language::Chinese, 42,
         "pn=com.quorvane.velvetine&pv=1.2.3&ov=14&lang=en&model=Pixel%20%26%20Co%3D1&json=1&id=42"},
        {stage::Language::English, -3,
         "pn=com.quorvane.velvetine&pv=1.2.3&ov=14&lang=en&model=Pixel%20%26%20Co%3D1&json=1"},
    };
    server_.answer({500, ""});
    for (const Case& c : cases) {
        stage::Device::setLanguage(c.language);
        if (c.storedId != 0) stage::SettingsStore::instance().setInt(QUILP::kDeviceIdKey, c.storedId);
        server_.forget();
        logInAndWait();
        const auto seen = server_.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].path, QUILP::kPath);
        EXPECT_EQ(seen[0].authorization, "Basic " + stage::base64Encode(std::string(kCredentials)));
        EXPECT_EQ(seen[0].body, c.body) << "stored id " << c.storedId;
    }
}

TEST_F(QUILPTest, OnlyAnAnswerOfStatus200IsApplied) {
    struct Case {
        const char* label;
        Reply reply;
        std::optional<int> deviceId;
        bool dialogAds;
        bool loggedIn;
    };
    const Case cases[] = {
        {"both members", {200, "{\"USERID\":77,\"DIALOGAD\":1}"}, 77, true, true},
        {"only the number", {200, "{\"USERID\":77,\"other\":[1,2]}"}, 77, false, true},
        {"only the switch, any value", {200, "{\"DIALOGAD\":null}"}, std::nullopt, true, true},
        {"the switch set to false still allows", {200, "{\"DIALOGAD\":false}"}, std::nullopt, true, true},
        {"empty object", {200, "{}"}, std::nullopt, false, true},
        {"number as text", {200, "{\"USERID\":\"77\"}"}, std::nullopt, false, true},
        {"fractional number", {200, "{\"USERID\":7.5}"}, std::nullopt, false, true},
        {"number beyond 32 bits", {200, "{\"USERID\":123456789012}"}, std::nullopt, false, true},
        {"status 201", {201, "{\"USERID\":77,\"DIALOGAD\":1}"}, std::nullopt, false, false},
        {"status 203", {203, "{\"USERID\":77,\"DIALOGAD\":1}"}, std::nullopt, false, false},
        {"status 299", {299, "{\"USERID\":77,\"DIALOGAD\":1}"}, std::nullopt, false, false},
        {"status 403", {403, "{\"USERID\":77,\"DIALOGAD\":1}"}, std::nullopt, false, false},
        {"status 500", {500, "error"}, std::nullopt, false, false},
        {"not JSON", {200, "USERID=77"}, std::nullopt, false, false},
        {"JSON array", {200, "[{\"USERID\":77}]"}, std::nullopt, false, false},
        {"JSON number", {200, "77"}, std::nullopt, false, false},
        {"truncated", {200, "{\"USERID\":77,"}, std::nullopt, false, false},
        {"over the one reply bound", {200, "{\"USERID\":77,\"pad\":\"" + std::string(serverreply::kMaxBodyBytes, 'x') + "\"}"}, std::nullopt, false, false},
        {"slow", {200, "{\"USERID\":77}", 700}, std::nullopt, false, false},
        {"cut off", {200, "{\"USERID\":77,\"DIALOGAD\":1}", 0, true}, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        stage::SettingsStore::instance().remove(QUILP::kDeviceIdKey);
        login_->release();
        login_ = freshLogin();
        AdsManager::getInstance()->setHasDialogAds(false);
        server_.answer(c.reply);
        logInAndWait();
        EXPECT_EQ(storedDeviceId(), c.deviceId) << c.label;
        EXPECT_EQ(AdsManager::getInstance()->getHasDialogAds(), c.dialogAds) << c.label;
        EXPECT_EQ(login_->isLoggedIn(), c.loggedIn) << c.label;
        EXPECT_FALSE(login_->isRequesting()) << c.label;
    }
}

TEST_F(QUILPTest, OneRequestAtATimeAndAFailedLoginMayRetry) {
    server_.answer({200, "{\"USERID\":5}", 200});
    login_->logIn();
    login_->logIn();
    EXPECT_TRUE(login_->isRequesting());
    EXPECT_TRUE(pumpUntil([this] { return !login_->isRequesting(); }));
    EXPECT_EQ(server_.seen().size(), 1u) << "a second logIn during the request sends nothing";
    EXPECT_EQ(storedDeviceId(), 5);

    // After an applied answer a new report still goes out, but its answer is ignored.
    server_.answer({200, "{\"USERID\":9,\"DIALOGAD\":true}"});
    logInAndWait();
    EXPECT_EQ(server_.seen().size(), 2u);
    EXPECT_EQ(storedDeviceId(), 5);
    EXPECT_FALSE(AdsManager::getInstance()->getHasDialogAds());

    login_->release();
    login_ = freshLogin();
    server_.answer({503, ""});
    logInAndWait();
    EXPECT_FALSE(login_->isLoggedIn());
    server_.answer({200, "{\"USERID\":6}"});
    logInAndWait();
    EXPECT_TRUE(login_->isLoggedIn()) << "a failed report can be sent again";
    EXPECT_EQ(storedDeviceId(), 6);
    EXPECT_NE(server_.seen().back().body.find("&id=5"), std::string::npos) << "the kept number is sent back";
}

TEST_F(QUILPTest, TheCredentialsNeverReachTheLog) {
    stage::LogCapture log;
    server_.answer({401, "denied"});
    logInAndWait();
    server_.answer({200, "{\"USERID\":\"x\"}"});
    logInAndWait();
    EXPECT_FALSE(log.text().empty()) << "failures are logged";
    EXPECT_FALSE(log.contains("s3cret")) << log.text();
    EXPECT_FALSE(log.contains(stage::base64Encode(std::string(kCredentials)))) << log.text();
}

TEST_F(QUILPTest, TheLoginAddressIsHttpsExceptOnTheLoopback) {
    struct Case {
        const char* host;
        const char* url;
    };
    const Case cases[] = {
        {"login.example.com", "https://login.example.com/quilp/post/post_android.php"},
        {"login.example.com/", "https://login.example.com/quilp/post/post_android.php"},
        {"https://login.example.com", "https://login.example.com/quilp/post/post_android.php"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/quilp/post/post_android.php"},
        {"http://localhost/", "http://localhost/quilp/post/post_android.php"},
        {"http://[::1]:81", "http://[::1]:81/quilp/post/post_android.php"},
        {"http://login.example.com", ""},       // the credentials would travel in the clear
        {"http://127.0.0.1.example.com", ""},
        {"http://localhost:80@example.com/", ""},  // user information hiding another host
        {"ftp://login.example.com", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QUILP::loginUrl(c.host), c.url) << "host \"" << c.host << "\"";
    }
}

TEST_F(QUILPTest, WithoutALoginHostNothingIsSent) {
    BuildSettings::getInstance()->reset();
    login_->logIn();
    EXPECT_FALSE(login_->isRequesting());
    EXPECT_EQ(stage::HttpClient::instance().pendingCount(), 0u);
}

}  // namespace
