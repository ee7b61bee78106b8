// The cross-promotion feed and its picture come from the network. Any feed
// body must parse into at most three entries, any launch counter must pick one
// of them, and any picture body must be refused or decode to a bounded image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "monetisation/AdsCrossPromotion.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused body logs a line; millions of them would only slow the run.
    stage::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    const auto entries = AdsCrossPromotion::parseFeed(body);
    if (entries.size() > 3) std::abort();
    if (!entries.empty()) {
        for (int32_t counter : {0, 1, 2, 3, 6, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
            if (AdsCrossPromotion::pickIndex(entries.size(), counter) >= entries.size()) std::abort();
    }

    if (stage::Image* image = AdsCrossPromotion::decodePicture(body)) {
        const int side = AdsCrossPromotion::kMaxPictureSide;
        if (image->width() <= 0 || image->height() <= 0 || image->width() > side || image->height() > side)
            std::abort();
    }
    // No frame loop here: release the decoded picture now.
    stage::AutoreleasePool::drain();
    return 0;
}
