#include "stage/UrlHost.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace stage {
namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

std::optional<std::string> urlHost(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle) return std::nullopt;
    // No guessed scheme: "maker.example/x" is a relative path, nobody's page.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) return std::nullopt;
    std::string name(host);
    curl_free(host);
    if (name.empty()) return std::nullopt;
    return lowerCase(std::move(name));
}

bool urlIsOnDomain(const std::string& url, const std::string& domain) {
    if (domain.empty()) return false;
    std::optional<std::string> host = urlHost(url);
    if (!host) return false;
    const std::string wanted = lowerCase(domain);
    if (*host == wanted) return true;
    return host->size() > wanted.size() &&
           host->compare(host->size() - wanted.size(), wanted.size(), wanted) == 0 &&
           (*host)[host->size() - wanted.size() - 1] == '.';
}

}  // namespace stage
