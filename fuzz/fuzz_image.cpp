// Pictures may come from a download: decoding any bytes must never crash, and
// a decoded picture's pixels must all be readable. corpus/image/huge_bmp is a
// 70-byte BMP whose header claims 2 x 2147483650 pixels, once a 16 GiB surface.
#include <cstddef>
#include <cstdint>

#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Ref.h"

// A header may claim a picture of terabytes; the decoder must see the failed
// allocation a phone would give it, not an abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stage::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (stage::Image* image = stage::Image::fromBytes(data, size, "fuzz")) {
        // Corners and one step outside each edge.
        for (int y : {-1, 0, image->height() - 1, image->height()})
            for (int x : {-1, 0, image->width() - 1, image->width()}) (void)image->pixel(x, y);
    }
    stage::AutoreleasePool::drain();
    return 0;
}
