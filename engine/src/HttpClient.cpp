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

bool isHttps(const std::string& url) {
    return url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://",
                                         [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

bool mayCarryCredentials(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool allowed = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* user = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        const bool hasUser = curl_url_get(parsed, CURLUPART_USER, &user, 0) == CURLUE_OK;
        const std::string s = scheme ? scheme : "";
        const std::string h = host ? host : "";
        // Plain http stays on this machine: the test servers of the game.
        allowed = s == "https" || (s == "http" && !hasUser && (h == "127.0.0.1" || h == "localhost" || h == "[::1]"));
        curl_free(scheme);
        curl_free(host);
        curl_free(user);
    }
    curl_url_cleanup(parsed);
    return allowed;
}

struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Completion completion;
    HttpResponse response;
    BodySink sink;
    char errorBuffer[CURL_ERROR_SIZE] = {};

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
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(r.url) ? "https" : "http,https");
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
