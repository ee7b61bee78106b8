#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stage {

/// One HTTP request. Only http and https URLs are followed (also on redirects,
/// and from https only to https); TLS certificates and host names are always
/// checked; credentials go only where mayCarryCredentials allows.
struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    /// Sent as "name: value" lines, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The caller's label, handed back with the response.
    std::string tag;
    /// Whose request this is (any object address, used only as a key):
    /// HttpClient::cancelAll(owner) drops every pending completion of it.
    const void* owner = nullptr;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    /// A longer body fails the request with "response body too large".
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
};

/// What came back. `succeeded` is true when an HTTP response was received,
/// whatever its code; transport failures (refused, timed out, cut off, too
/// large) leave it false with `error` set.
struct HttpResponse {
    bool succeeded = false;
    long responseCode = 0;
    std::string body;
    std::string error;
    std::string tag;
    /// The id send() returned for this request.
    std::uint64_t id = 0;

    /// The usual success rule: a response came and its code is 2xx.
    /// An error page or a redirect that was not followed is a failure.
    bool ok() const { return succeeded && responseCode >= 200 && responseCode < 300; }
    /// Why ok() is false, for a log line: the transport error or "HTTP <code>".
    std::string failure() const;
};

/// The engine's HTTP client: libcurl's multi interface pumped from the frame
/// loop (the director's scheduler polls it once a frame while requests are in
/// flight), so completions run on the main thread and no thread of ours is
/// started. Shutting down cancels requests in flight without calling them back.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    static HttpClient& instance();

    /// Starts a request; `completion` runs from a later poll(), never from
    /// inside send(). Returns the request's id (never 0), also handed back in
    /// the response; a request that could not be started completes with the
    /// error from the next poll.
    RequestId send(HttpRequest request, Completion completion);
    /// Drops a pending request; its completion never runs.
    void cancel(RequestId id);
    /// Drops every pending completion of `owner`, also those of replies that
    /// arrived in the same poll and have not been delivered yet. An object
    /// calls this from its destructor, so that no reply reaches it afterwards.
    void cancelAll(const void* owner);
    /// Advances transfers and runs the completions of finished ones.
    void poll();
    /// Cancels everything in flight (completions are not called).
    void shutdown();
    std::size_t pendingCount() const;

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    void ensurePolled();
    struct Transfer;
    struct State;
    std::unique_ptr<State> state_;
};

/// "%XX" escapes for everything but unreserved characters, as in a form body.
std::string percentEncode(const std::string& text);

/// True when a request to `url` may carry credentials: an https address, or
/// http to this machine itself (127.0.0.1, localhost, [::1]) without user
/// information. send() refuses a request with an Authorization header to any
/// other address, and a request made over https never follows a redirect to http.
bool mayCarryCredentials(const std::string& url);

}  // namespace stage
