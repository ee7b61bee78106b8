#include "stage/Xxtea.h"

#include <cstring>

namespace stage {
namespace {
constexpr uint32_t kDelta = 0x9e3779b9u;

inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const XxteaKey& key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}
}  // namespace

XxteaKey xxteaKeyFromBytes(const void* bytes, size_t size) {
    uint8_t padded[16] = {};
    std::memcpy(padded, bytes, size < 16 ? size : 16);
    XxteaKey key{};
    for (size_t i = 0; i < 4; ++i)
        key[i] = uint32_t(padded[4 * i]) | uint32_t(padded[4 * i + 1]) << 8 | uint32_t(padded[4 * i + 2]) << 16 |
                 uint32_t(padded[4 * i + 3]) << 24;
    return key;
}

void xxteaEncipher(uint32_t* v, size_t n, const XxteaKey& key) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
        y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, key);
    } while (--rounds);
}

void xxteaDecipher(uint32_t* v, size_t n, const XxteaKey& key) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

}  // namespace stage
