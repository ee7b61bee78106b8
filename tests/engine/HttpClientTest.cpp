#include <gtest/gtest.h>

#include "LoopbackHttp.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "stage/Director.h"
#include "stage/HttpClient.h"

namespace {

using stage::HttpClient;
using stage::HttpRequest;
using stage::HttpResponse;

// The routes every client test talks to.
void addRoutes(httplib::Server& server) {
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("hello " + req.get_header_value("X-Name"), "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("nope", "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    server.Get("/pause", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("paused", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    // A 307 keeps the method and the body: a POST is posted again there.
    server.Post("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("to"), 307);
    });
}

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { HttpClient::instance().shutdown(); }

    // Pumps the frame loop until the completion ran or the wait is over.
    HttpResponse run(HttpRequest request, double seconds = 5.0) {
        HttpResponse result;
        bool done = false;
        HttpClient::instance().send(std::move(request), [&](const HttpResponse& r) {
            result = r;
            done = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done && std::chrono::steady_clock::now() < until) {
            stage::Director::instance().mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done) << "no completion for " << request.url;
        return result;
    }

    support::LoopbackHttp server_{addRoutes};
};

TEST_F(HttpClientTest, GetAndPostThroughTheFrameLoop) {
    HttpRequest get;
    get.url = server_.url("/hello");
    get.headers = {{"X-Name", "Ada"}};
    get.tag = "greeting";
    HttpResponse hello = run(get);
    EXPECT_TRUE(hello.succeeded);
    EXPECT_EQ(hello.responseCode, 200);
    EXPECT_EQ(hello.body, "hello Ada");
    EXPECT_EQ(hello.tag, "greeting");
    EXPECT_NE(hello.id, 0u);

    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = server_.url("/echo");
    post.body = std::string("a=1&b=\xE3\x81\x82", 9);
    post.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    HttpResponse echo = run(post);
    EXPECT_EQ(echo.body, post.body + "|application/x-www-form-urlencoded");
    EXPECT_EQ(HttpClient::instance().pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedNotThrown) {
    struct Case {
        const char* path;
        long totalTimeoutMs;
        std::size_t maxBody;
        bool succeeded;
        long code;
    };
    const Case cases[] = {
        {"/missing", 5000, 1 << 20, true, 404},  // an HTTP answer, whatever its code
        {"/slow", 300, 1 << 20, false, 0},       // total timeout
        {"/big", 5000, 1000, false, 0},          // body bound
        {"/redirect-file", 5000, 1 << 20, false, 0},  // only http and https are followed
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = server_.url(c.path);
        request.totalTimeoutMs = c.totalTimeoutMs;
        request.maxBodyBytes = c.maxBody;
        HttpResponse response = run(request);
        EXPECT_EQ(response.succeeded, c.succeeded) << c.path << ": " << response.error;
        if (c.succeeded) {
            EXPECT_EQ(response.responseCode, c.code) << c.path;
        } else {
            EXPECT_FALSE(response.error.empty()) << c.path;
        }
    }
}

TEST_F(HttpClientTest, RefusedConnectionAndBadUrl) {
    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/";
    EXPECT_FALSE(run(refused).succeeded);
    HttpRequest bad;
    bad.url = "gopher://127.0.0.1/";
    HttpResponse response = run(bad);
    EXPECT_FALSE(response.succeeded);
    EXPECT_FALSE(response.error.empty());
}

// Credentials travel over https only, and plain http only to this machine,
// where the test servers live; any other address is refused before anything
// is sent.
TEST_F(HttpClientTest, CredentialsGoOnlyWhereNobodyOnTheWayCanReadThem) {
    const char* const kRefusal = "credentials are sent over https only";
    struct Case {
        const char* what;
        std::string url;
        const char* header;
        bool refused;
    };
    const Case cases[] = {
        {"http to this machine", server_.url("/hello"), "Authorization", false},
        {"http elsewhere", "http://login.example.invalid/", "Authorization", true},
        {"the header in any case", "http://login.example.invalid/", "proxy-AUTHORIZATION", true},
        {"user information hiding another host", "http://127.0.0.1@login.example.invalid/", "Authorization", true},
        {"no credentials", "http://127.0.0.1:1/", "X-Other", false},
        {"https elsewhere", "https://127.0.0.1:1/", "Authorization", false},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.headers = {{c.header, "Basic dTpw"}};
        const HttpResponse response = run(request);
        EXPECT_EQ(response.error == kRefusal, c.refused) << c.what << ": " << response.error;
        if (c.refused) {
            EXPECT_FALSE(response.succeeded) << c.what;
        }
    }
    EXPECT_TRUE(stage::mayCarryCredentials("https://login.example.com/path"));
    EXPECT_FALSE(stage::mayCarryCredentials("login.example.com"));
}

// A request with credentials is followed only within its own scheme, host
// and port: a 307 elsewhere would post the body (a device report) there and
// hand that host's reply back as the answer. Without credentials redirects
// are followed as before.
TEST_F(HttpClientTest, ARequestWithCredentialsFollowsNoRedirectToAnotherHost) {
    std::atomic<int> elsewhereHits{0};
    support::LoopbackHttp elsewhere([&](httplib::Server& server) {
        server.Post("/echo", [&](const httplib::Request&, httplib::Response& res) {
            ++elsewhereHits;
            res.set_content("USERID=666", "text/plain");
        });
    });
    const std::string other = elsewhere.url("/echo");
    const std::string localhost = "http://localhost:" + std::to_string(server_.port()) + "/echo";
    const struct {
        const char* what;
        std::string to;
        bool credentials;
        bool followed;
        int hitsElsewhere;
    } cases[] = {
        {"the same origin, by a relative path", "/echo", true, true, 0},
        {"another port of this machine", other, true, false, 0},
        {"another name for this machine", localhost, true, false, 0},
        {"another port, without credentials", other, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        elsewhereHits = 0;
        HttpRequest request;
        request.method = HttpRequest::Method::Post;
        request.url = server_.url("/redirect?to=" + stage::percentEncode(c.to));
        request.body = "report";
        if (c.credentials) request.headers = {{"Authorization", "Basic dTpw"}};
        const HttpResponse response = run(request);
        EXPECT_EQ(response.ok(), c.followed) << response.failure();
        EXPECT_EQ(elsewhereHits.load(), c.hitsElsewhere);
        if (!c.followed) {
            EXPECT_EQ(response.body, "");
            EXPECT_NE(response.error.find("redirect"), std::string::npos) << response.error;
        }
    }
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsDropped) {
    HttpRequest request;
    request.url = server_.url("/hello");
    request.headers = {{"X-Name", "Eve\r\nX-Injected: 1"}};
    HttpResponse response = run(request);
    EXPECT_EQ(response.body, "hello ");
}

TEST_F(HttpClientTest, CancelAndShutdownNeverCallBack) {
    std::atomic<int> calls{0};
    HttpRequest slow;
    slow.url = server_.url("/slow");
    HttpClient::RequestId first = HttpClient::instance().send(slow, [&](const HttpResponse&) { ++calls; });
    HttpClient::instance().send(slow, [&](const HttpResponse&) { ++calls; });
    EXPECT_EQ(HttpClient::instance().pendingCount(), 2u);
    HttpClient::instance().cancel(first);
    EXPECT_EQ(HttpClient::instance().pendingCount(), 1u);
    stage::Director::instance().mainLoop(0.016f);
    HttpClient::instance().shutdown();
    EXPECT_EQ(HttpClient::instance().pendingCount(), 0u);
    for (int i = 0; i < 10; ++i) stage::Director::instance().mainLoop(0.016f);
    EXPECT_EQ(calls.load(), 0);
}

// An object that asks for replies and, like every caller, forgets them on the
// way out. Its completions touch only counters outside it, so a reply that
// reached it after its end is counted instead of crashing the test.
struct Owner {
    struct Counts {
        int delivered = 0;
        int afterEnd = 0;
        bool ended = false;
        std::set<HttpClient::RequestId> ids;
    };
    explicit Owner(Counts* counts) : counts(counts) {}
    ~Owner() {
        HttpClient::instance().cancelAll(this);
        counts->ended = true;
    }
    HttpClient::RequestId ask(const std::string& url, std::function<void()> then = {}) {
        HttpRequest request;
        request.url = url;
        request.owner = this;
        Counts* c = counts;
        return HttpClient::instance().send(std::move(request), [c, then](const HttpResponse& response) {
            ++c->delivered;
            if (c->ended) ++c->afterEnd;
            c->ids.insert(response.id);
            if (then) then();
        });
    }
    Counts* counts;
};

TEST_F(HttpClientTest, CancelAllDropsEveryReplyOfAGoneOwner) {
    Owner::Counts kept;
    Owner::Counts gone;
    auto keptOwner = std::make_unique<Owner>(&kept);
    auto goneOwner = std::make_unique<Owner>(&gone);
    // The kept owner's first reply ends the other owner, whose replies come in
    // the same poll, and must still never reach it.
    const HttpClient::RequestId first = keptOwner->ask(server_.url("/pause"), [&] { goneOwner.reset(); });
    goneOwner->ask(server_.url("/pause"));
    goneOwner->ask(server_.url("/pause"));
    goneOwner->ask(server_.url("/slow"));
    const HttpClient::RequestId second = keptOwner->ask(server_.url("/pause"));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(HttpClient::instance().pendingCount(), 5u);
    // A few frames send every request; then every reply but the slow one is
    // in before the next poll.
    for (int i = 0; i < 10; ++i) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kept.delivered < 2 && std::chrono::steady_clock::now() < until) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(kept.delivered, 2);
    EXPECT_TRUE(gone.ended);
    EXPECT_EQ(gone.afterEnd, 0) << "no reply reaches an owner after cancelAll";
    EXPECT_EQ(kept.ids, (std::set<HttpClient::RequestId>{first, second})) << "each response carries its request's id";
    EXPECT_EQ(HttpClient::instance().pendingCount(), 0u) << "the slow request of the gone owner is dropped too";
    HttpClient::instance().cancelAll(nullptr);  // requests without an owner are nobody's to drop
}

TEST(HttpResponse, OkIsA2xxResponse) {
    struct Case {
        bool succeeded;
        long code;
        bool ok;
    } cases[] = {{true, 200, true},  {true, 201, true},  {true, 204, true},  {true, 299, true},
                 {true, 199, false}, {true, 301, false}, {true, 304, false}, {true, 404, false},
                 {true, 500, false}, {true, 0, false},   {false, 200, false}, {false, 0, false}};
    for (const Case& c : cases) {
        HttpResponse response;
        response.succeeded = c.succeeded;
        response.responseCode = c.code;
        EXPECT_EQ(response.ok(), c.ok) << "succeeded " << c.succeeded << ", code " << c.code;
    }
    HttpResponse cut;
    cut.error = "connection reset";
    EXPECT_EQ(cut.failure(), "connection reset");
    HttpResponse page;
    page.succeeded = true;
    page.responseCode = 503;
    EXPECT_EQ(page.failure(), "HTTP 503");
}

TEST(PercentEncode, EscapesEverythingButUnreserved) {
    EXPECT_EQ(stage::percentEncode("A-z_0.9~"), "A-z_0.9~");
    EXPECT_EQ(stage::percentEncode("a b&c=d"), "a%20b%26c%3Dd");
    EXPECT_EQ(stage::percentEncode("\xE3\x81\x82"), "%E3%81%82");
    EXPECT_EQ(stage::percentEncode(""), "");
}

}  // namespace
