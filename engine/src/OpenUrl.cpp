#include "stage/OpenUrl.h"

#include <cctype>

#include "stage/Log.h"

namespace stage {
namespace {
std::vector<std::string>& opened() {
    static std::vector<std::string> urls;
    return urls;
}
UrlHandler& installedUrlHandler() {
    static UrlHandler installed;
    return installed;
}

bool isWellFormed(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    if (colon + 1 >= url.size()) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

bool openURL(const std::string& url) {
    if (!isWellFormed(url)) {
        log("open URL refused: not a URL (%zu bytes)", url.size());
        return false;
    }
    opened().push_back(url);
    if (installedUrlHandler()) installedUrlHandler()(url);
    else log("open URL: %s", url.c_str());
    return true;
}

UrlHandler setUrlHandler(UrlHandler next) {
    UrlHandler previous = std::move(installedUrlHandler());
    installedUrlHandler() = std::move(next);
    return previous;
}

const std::vector<std::string>& openedUrls() { return opened(); }
void clearOpenedUrls() { opened().clear(); }

}  // namespace stage
