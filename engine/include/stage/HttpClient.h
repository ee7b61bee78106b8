#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stage {

/// One HTTP request. Only http and https URLs are followed (also on redirects);
/// TLS certificates and host names are always checked.
struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    /// Sent as "name: value" lines, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The caller's label, handed back with the response.
    std::string tag;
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

    /// Starts a request; `completion` runs from a later poll(). Returns an id
    /// for cancel(); 0 when the request could not be started (the completion
    /// then runs from the next poll with the error).
    RequestId send(HttpRequest request, Completion completion);
    /// Drops a request in flight; its completion never runs.
    void cancel(RequestId id);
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

}  // namespace stage
