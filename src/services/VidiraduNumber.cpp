#include "services/VidiraduNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

UnitSeparatorType VidiraduNumber::_unitSeparatorType = Thousand;

namespace {
// Truncation that stays defined for products beyond the 64-bit range.
int64_t truncateProduct(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 9.2e18f) return INT64_C(9200000000000000000);
    return static_cast<int64_t>(value);
}
}  // namespace

const int32_t VidiraduNumber::kUnitSeparators[2] = {1000, 10000};

const char* const VidiraduNumber::kUnits[2][kGroupCount] = {
    {"", "K", "M", "B", "T", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
     "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "aa"},
    {"", "万", "億", "兆", "京", "垓", "秭", "穰", "溝", "澗", "正", "載", "極", "恒", "河", "沙",
     "阿", "憎", "祇", "那", "由", "多", "不", "可", "思", "議", "天", "鐚", "攀", "彝", "營", "恵"},
};

void VidiraduNumber::init(UnitSeparatorType type) { setUnitType(type); }

void VidiraduNumber::setUnitType(UnitSeparatorType type) {
    _unitSeparatorType = (type == TenThousand) ? TenThousand : Thousand;
}

const char* VidiraduNumber::getUnit(int i) {
    if (i < 0 || i >= kGroupCount) return "";
    return kUnits[_unitSeparatorType == TenThousand ? 1 : 0][i];
}

VidiraduNumber& VidiraduNumber::operator=(int64_t value) {
    std::fill(std::begin(v_), std::end(v_), 0);
    if (value < 0) value = 0;
    const int64_t b = base();
    for (int i = 0; i < kGroupCount && value > 0; ++i) {
        v_[i] = static_cast<int32_t>(value % b);
        value /= b;
    }
    return *this;
}

VidiraduNumber& VidiraduNumber::operator=(const std::string& digits) {
    std::fill(std::begin(v_), std::end(v_), 0);
    const size_t width = (_unitSeparatorType == TenThousand) ? 4 : 3;
    size_t end = digits.size();
    for (int i = 0; i < kGroupCount && end > 0; ++i) {
        size_t start = end >= width ? end - width : 0;
        std::string piece = digits.substr(start, end - start);
        long value = std::strtol(piece.c_str(), nullptr, 10);
        // A piece that is not digits must not break the range of a group.
        v_[i] = static_cast<int32_t>(std::clamp<long>(value, 0, base() - 1));
        end = start;
    }
    return *this;
}

VidiraduNumber VidiraduNumber::operator+(const VidiraduNumber& other) const {
    VidiraduNumber sum;
    const int32_t b = base();
    int32_t carry = 0;
    for (int i = 0; i < kGroupCount; ++i) {
        int32_t s = v_[i] + other.v_[i] + carry;
        sum.v_[i] = s % b;
        carry = s / b;
    }
    return sum;
}

VidiraduNumber VidiraduNumber::operator-(const VidiraduNumber& other) const {
    VidiraduNumber difference;
    if (*this < other) return difference;
    const int32_t b = base();
    int32_t borrow = 0;
    for (int i = 0; i < kGroupCount; ++i) {
        int32_t d = v_[i] - other.v_[i] - borrow;
        borrow = 0;
        if (d < 0) {
            d += b;
            borrow = 1;
        }
        difference.v_[i] = d;
    }
    return difference;
}

VidiraduNumber VidiraduNumber::operator*(float factor) const {
    VidiraduNumber product;
    const int64_t b = base();
    const float fb = static_cast<float>(b);
    int64_t carry = 0;
    for (int i = 0; i < kGroupCount; ++i) {
        carry += truncateProduct(static_cast<float>(v_[i]) * factor);
        if (i < kGroupCount - 1) {
            // The part of the next group's product that falls below it.
            carry += truncateProduct(fb * static_cast<float>(v_[i + 1]) * factor) % b;
        }
        product.v_[i] = static_cast<int32_t>(carry % b);
        carry /= b;
        // Keeps the running carry far from overflow when the factor is huge.
        carry = std::min<int64_t>(carry, INT64_C(1) << 50);
    }
    return product;
}

float VidiraduNumber::operator/(const VidiraduNumber& other) const {
    const bool tenThousand = _unitSeparatorType == TenThousand;
    const int e = std::max(getLargestUnitIndex(), other.getLargestUnitIndex());
    const int n = std::min(e + 1, tenThousand ? 2 : 3);
    const float w = tenThousand ? 1e8f : 1e9f;
    const float b = static_cast<float>(base());
    float left = 0.0f;
    float right = 0.0f;
    float scale = w;
    for (int k = 0; k < n; ++k) {
        left += static_cast<float>(v_[e - k]) * scale;
        right += static_cast<float>(other.v_[e - k]) * scale;
        scale /= b;
    }
    if (left == 0.0f || right == 0.0f) return 0.0f;
    return left / right;
}

int VidiraduNumber::compare(const VidiraduNumber& other) const {
    for (int i = kGroupCount - 1; i >= 0; --i) {
        if (v_[i] != other.v_[i]) return v_[i] > other.v_[i] ? 1 : -1;
    }
    return 0;
}

int VidiraduNumber::getLargestUnitIndex() const {
    for (int i = kGroupCount - 1; i >= 0; --i)
        if (v_[i] > 0) return i;
    return 0;
}

std::string VidiraduNumber::toString() const {
    const int top = getLargestUnitIndex();
    const char* pad = (_unitSeparatorType == TenThousand) ? "%04d" : "%03d";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", v_[top]);
    std::string text = buffer;
    for (int i = top - 1; i >= 0; --i) {
        std::snprintf(buffer, sizeof buffer, pad, v_[i]);
        text += buffer;
    }
    return text;
}

std::string VidiraduNumber::toStringWithUnit(int count) const {
    std::string text;
    int written = 0;
    for (int i = kGroupCount - 1; i >= 0 && written < count; --i) {
        if (v_[i] <= 0) continue;
        text += std::to_string(v_[i]);
        text += getUnit(i);
        ++written;
    }
    return text.empty() ? "0" : text;
}
