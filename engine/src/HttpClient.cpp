#include "stage/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>

#include "stage/Director.h"
#include "stage/Log.h"

namespace stage {
namespace {
constexpr const char* kPollKey = "stage.http.poll";

// Where curl's write callback puts the body, with its size bound.
struct BodySink {
    std::string* body = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->limit) {
        sink->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body->append(data, bytes);
    return bytes;
}
// A header that hands over credentials, whatever the case of its name.
bool isCredentialHeader(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "authorization" || lower == "proxy-authorization";
}

bool carriesCredentials(const HttpRequest& request) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [](const auto& header) { return isCredentialHeader(header.first); });
}

std::string lowerCaseAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Where a URL leads, as curl parses it (so "HTTPS://", odd slashes and user
// information hiding a host all count as curl will read them).
struct UrlOrigin {
    bool parsed = false;
    std::string scheme;
    std::string host;
    std::string port;
    bool hasUser = false;

    bool operator==(const UrlOrigin& other) const {
        return parsed && other.parsed && scheme == other.scheme && host == other.host && port == other.port;
    }
};

std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string out = text ? text : "";
    curl_free(text);
    return out;
}

// `url` on its own, or resolved against `base` when it is relative (a Location header).
UrlOrigin originOf(const std::string& url, const char* base = nullptr) {
    UrlOrigin origin;
    CURLU* parsed = curl_url();
    if (!parsed) return origin;
    const bool ok = (!base || curl_url_set(parsed, CURLUPART_URL, base, 0) == CURLUE_OK) &&
                    curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (ok) {
        origin.parsed = true;
        origin.scheme = lowerCaseAscii(urlPart(parsed, CURLUPART_SCHEME));
        origin.host = lowerCaseAscii(urlPart(parsed, CURLUPART_HOST));
        origin.port = urlPart(parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        origin.hasUser = !urlPart(parsed, CURLUPART_USER).empty();
    }
    curl_url_cleanup(parsed);
    return origin;
}

}  // namespace

bool mayCarryCredentials(const std::string& url) {
    const UrlOrigin origin = originOf(url);
    if (!origin.parsed) return false;
    const std::string& h = origin.host;
    // Plain http stays on this machine: the test servers of the game.
    return origin.scheme == "https" ||
           (origin.scheme == "http" && !origin.hasUser && (h == "127.0.0.1" || h == "localhost" || h == "[::1]"));
}

namespace {

// A request with credentials follows redirects only within its origin.
struct RedirectWatch {
    CURL* easy = nullptr;
    UrlOrigin origin;
    long status = 0;  // of the response whose headers are coming in
    bool refused = false;
};

// Sees every header line of every response, redirects included: a redirect
// out of the origin stops the transfer before curl follows it, so neither
// the body nor the credentials go to another host.
size_t watchRedirect(char* data, size_t size, size_t count, void* userData) {
    auto* watch = static_cast<RedirectWatch*>(userData);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        const size_t space = line.find(' ');
        watch->status = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
        return bytes;
    }
    static const std::string kLocation = "location:";
    if (watch->status < 300 || watch->status >= 400 || line.size() < kLocation.size() ||
        lowerCaseAscii(line.substr(0, kLocation.size())) != kLocation)
        return bytes;
    std::string target = line.substr(kLocation.size());
    target.erase(0, target.find_first_not_of(" \t"));
    char* current = nullptr;
    curl_easy_getinfo(watch->easy, CURLINFO_EFFECTIVE_URL, &current);
    if (originOf(target, current) == watch->origin) return bytes;
    watch->refused = true;
    return 0;  // stops the transfer
}

}  // namespace

struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Completion completion;
    HttpResponse response;
    BodySink sink;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    RedirectWatch redirects;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct HttpClient::State {
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers;
    // Requests that could not start; reported from the next poll.
    std::vector<std::unique_ptr<Transfer>> failedToStart;
    // Finished in this poll, waiting for their completion to run; a
    // completion may cancel the ones after it.
    std::deque<std::unique_ptr<Transfer>> delivering;
    RequestId nextId = 1;

    // Removes the transfers `drop` picks from every list.
    template <typename Pick>
    void dropWhere(Pick drop) {
        for (auto it = transfers.begin(); it != transfers.end();) {
            if (drop(*it->second)) {
                curl_multi_remove_handle(multi, it->second->easy);
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
        auto dropped = [&](const std::unique_ptr<Transfer>& t) { return drop(*t); };
        failedToStart.erase(std::remove_if(failedToStart.begin(), failedToStart.end(), dropped), failedToStart.end());
        delivering.erase(std::remove_if(delivering.begin(), delivering.end(), dropped), delivering.end());
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : state_(std::make_unique<State>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    state_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    shutdown();
    if (state_->multi) curl_multi_cleanup(state_->multi);
}

void HttpClient::ensurePolled() {
    Scheduler& scheduler = Director::instance().scheduler();
    if (!scheduler.isScheduled(this, kPollKey)) scheduler.schedule(this, kPollKey, [this](float) { poll(); });
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->response.tag = transfer->request.tag;
    const RequestId id = state_->nextId++;
    transfer->id = id;
    transfer->response.id = id;
    transfer->sink.body = &transfer->response.body;
    transfer->sink.limit = transfer->request.maxBodyBytes;
    ensurePolled();

    const HttpRequest& r = transfer->request;
    if (carriesCredentials(r) && !mayCarryCredentials(r.url)) {
        transfer->response.error = "credentials are sent over https only";
        state_->failedToStart.push_back(std::move(transfer));
        return id;
    }
    CURL* easy = curl_easy_init();
    if (!easy || !state_->multi) {
        if (easy) curl_easy_cleanup(easy);
        transfer->response.error = "cannot create an HTTP transfer";
        state_->failedToStart.push_back(std::move(transfer));
        return id;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // What was asked for over TLS never comes back in the clear.
    const UrlOrigin origin = originOf(r.url);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, origin.scheme == "https" ? "https" : "http,https");
    if (carriesCredentials(r)) {
        transfer->redirects = RedirectWatch{easy, origin};
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, watchRedirect);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->redirects);
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    if (r.method == HttpRequest::Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [name, value] : r.headers) {
        // A header with a line break could smuggle further headers.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            log("HttpClient: header %s dropped (line break or colon in it)", name.c_str());
            continue;
        }
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(state_->multi, easy) != CURLM_OK) {
        transfer->response.error = "cannot start the HTTP transfer";
        state_->failedToStart.push_back(std::move(transfer));
        return id;
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    state_->transfers[id] = std::move(transfer);
    return id;
}

void HttpClient::cancel(RequestId id) {
    if (id == 0) return;
    state_->dropWhere([id](const Transfer& t) { return t.id == id; });
}

void HttpClient::cancelAll(const void* owner) {
    if (owner == nullptr) return;
    state_->dropWhere([owner](const Transfer& t) { return t.request.owner == owner; });
}

void HttpClient::poll() {
    std::vector<std::unique_ptr<Transfer>> finished = std::move(state_->failedToStart);
    state_->failedToStart.clear();

    if (!state_->transfers.empty()) {
        int running = 0;
        curl_multi_perform(state_->multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* privateData = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
            auto found = state_->transfers.find(static_cast<RequestId>(reinterpret_cast<uintptr_t>(privateData)));
            if (found == state_->transfers.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            state_->transfers.erase(found);
            curl_multi_remove_handle(state_->multi, transfer->easy);

            HttpResponse& response = transfer->response;
            const CURLcode result = message->data.result;
            if (result == CURLE_OK) {
                response.succeeded = true;
                curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
            } else {
                response.succeeded = false;
                response.body.clear();
                if (transfer->sink.tooLarge) {
                    response.error = "response body too large";
                } else if (transfer->redirects.refused) {
                    response.error = "a redirect to another host is not followed with credentials";
                } else {
                    response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
                }
            }
            finished.push_back(std::move(transfer));
        }
    }
    if (state_->transfers.empty() && state_->failedToStart.empty())
        Director::instance().scheduler().unschedule(this, kPollKey);

    // Completions run last, one at a time from the queue: they may send,
    // cancel, or destroy an owner whose reply came in the same poll.
    for (std::unique_ptr<Transfer>& transfer : finished) state_->delivering.push_back(std::move(transfer));
    while (!state_->delivering.empty()) {
        std::unique_ptr<Transfer> transfer = std::move(state_->delivering.front());
        state_->delivering.pop_front();
        if (transfer->completion) transfer->completion(transfer->response);
    }
}

void HttpClient::shutdown() {
    for (auto& [id, transfer] : state_->transfers) curl_multi_remove_handle(state_->multi, transfer->easy);
    state_->transfers.clear();
    state_->failedToStart.clear();
    state_->delivering.clear();
}

std::size_t HttpClient::pendingCount() const {
    return state_->transfers.size() + state_->failedToStart.size() + state_->delivering.size();
}

std::string HttpResponse::failure() const {
    if (!succeeded) return error;
    return "HTTP " + std::to_string(responseCode);
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (unreserved || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace stage
