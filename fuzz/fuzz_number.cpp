// Large numbers come back from stored text: parsing any text, the arithmetic
// on it and its unit texts must never crash, and digits must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/VidiraduNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    VidiraduNumber::setUnitType(data[0] & 1 ? TenThousand : Thousand);
    float factor;
    std::memcpy(&factor, data + 1, sizeof factor);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    const size_t half = text.size() / 2;

    const VidiraduNumber a(text.substr(0, half));
    const VidiraduNumber b(text.substr(half));
    VidiraduNumber sum = a + b;
    sum -= b;
    (void)(a - b);
    (void)(a * factor);
    (void)(a / b);
    (void)a.getLargestUnitIndex();
    for (int count = 0; count < 4; ++count) (void)a.toStringWithUnit(count);

    // What a number prints reads back as the same number.
    if (VidiraduNumber(a.toString()) != a) std::abort();
    return 0;
}
