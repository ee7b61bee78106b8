// The ad manager's two server configuration replies come from the network:
// any body must leave the shares and the reload time well defined.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "monetisation/AdsManager.h"
#include "stage/FileLookup.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The manager reads and writes stored values; keep them out of the user's folder.
    fuzz::storeInRunFolderQuietly("ads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    if (auto shares = AdsManager::parseInterstitialRatio(body)) {
        // Only integers get through; anything else took its fallback.
        (void)(shares->nend + 0LL + shares->imobile);
    }
    if (auto seconds = AdsManager::parseVideoNativeReloadTime(body)) {
        if (std::isnan(*seconds)) std::abort();
    }

    // The same body as the whole reply, with the status taken from the first byte.
    AdsManager* ads = AdsManager::getInstance();
    stage::HttpResponse response;
    response.succeeded = true;
    response.responseCode = size > 0 && (data[0] & 1) ? 404 : 200;
    response.body = body;
    ads->onInterstitialRatioReply(response);
    ads->onVideoNativeReloadTimeReply(response);
    return 0;
}
