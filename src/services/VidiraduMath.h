#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// The idle-income engine's 64-bit arithmetic, stopping at the ends of the range
// instead of overflowing: its table and its stored values may hold anything.
namespace vidiradu_math {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

inline int64_t add(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? kMax : kMin;
}

inline int64_t multiply(int64_t a, int64_t b) {
    int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) != (b < 0) ? kMin : kMax;
}

inline int64_t negate(int64_t a) { return a == kMin ? kMax : -a; }

// A real number truncated to a 64-bit integer; NaN counts as 0.
inline int64_t fromReal(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0) return kMax;  // 2^63
    if (value <= -9223372036854775808.0) return kMin;
    return static_cast<int64_t>(value);
}

}  // namespace vidiradu_math
