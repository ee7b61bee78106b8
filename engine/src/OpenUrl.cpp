#include "stage/OpenUrl.h"

#include "stage/Log.h"

namespace stage {
namespace {
UrlOpener& currentOpener() {
    static UrlOpener opener;
    return opener;
}
}  // namespace

UrlOpener setUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

bool openURL(const std::string& url) {
    if (url.empty()) {
        log("openURL: no address given");
        return false;
    }
    if (!currentOpener()) {
        // Without a host there is nothing to open with; the address is still visible in the log.
        log("openURL: %s", url.c_str());
        return false;
    }
    return currentOpener()(url);
}

}  // namespace stage
