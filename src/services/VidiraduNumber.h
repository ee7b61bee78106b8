#pragma once
#include <cstdint>
#include <string>

enum UnitSeparatorType : int32_t {
    Thousand = 0,
    TenThousand = 1,
};

// A non-negative integer of 32 groups in base 1000 or 10000 (one base for all
// numbers), with the arithmetic and unit texts an idle game needs. A carry out
// of the top group is dropped.
class VidiraduNumber {
public:
    static constexpr int kGroupCount = 32;
    static const int32_t kUnitSeparators[2];
    static const char* const kUnits[2][kGroupCount];

    static void init(UnitSeparatorType type);
    static void setUnitType(UnitSeparatorType type);
    static UnitSeparatorType unitType() { return _unitSeparatorType; }

    VidiraduNumber() = default;
    VidiraduNumber(int64_t value) { *this = value; }
    VidiraduNumber(const std::string& digits) { *this = digits; }

    VidiraduNumber& operator=(int64_t value);
    VidiraduNumber& operator=(const std::string& digits);

    VidiraduNumber operator+(const VidiraduNumber& other) const;
    VidiraduNumber operator+(int64_t other) const { return *this + VidiraduNumber(other); }
    VidiraduNumber& operator+=(const VidiraduNumber& other) { return *this = *this + other; }
    VidiraduNumber& operator+=(int64_t other) { return *this = *this + other; }
    VidiraduNumber operator-(const VidiraduNumber& other) const;
    VidiraduNumber operator-(int64_t other) const { return *this - VidiraduNumber(other); }
    VidiraduNumber& operator-=(const VidiraduNumber& other) { return *this = *this - other; }
    VidiraduNumber& operator-=(int64_t other) { return *this = *this - other; }
    VidiraduNumber operator*(float factor) const;
    VidiraduNumber& operator*=(float factor) { return *this = *this * factor; }
    // The ratio of the leading groups of both numbers; 0 when either side is 0.
    float operator/(const VidiraduNumber& other) const;

    bool operator>(const VidiraduNumber& other) const { return compare(other) > 0; }
    bool operator>=(const VidiraduNumber& other) const { return compare(other) >= 0; }
    bool operator<(const VidiraduNumber& other) const { return compare(other) < 0; }
    bool operator<=(const VidiraduNumber& other) const { return compare(other) <= 0; }
    bool operator==(const VidiraduNumber& other) const { return compare(other) == 0; }
    bool operator!=(const VidiraduNumber& other) const { return compare(other) != 0; }
    bool operator>(int64_t other) const { return *this > VidiraduNumber(other); }
    bool operator>=(int64_t other) const { return *this >= VidiraduNumber(other); }
    bool operator<(int64_t other) const { return *this < VidiraduNumber(other); }
    bool operator<=(int64_t other) const { return *this <= VidiraduNumber(other); }
    bool operator==(int64_t other) const { return *this == VidiraduNumber(other); }
    bool operator!=(int64_t other) const { return *this != VidiraduNumber(other); }

    int getLargestUnitIndex() const;
    const int32_t* getValues() const { return v_; }
    int32_t getValue(int i) const { return (i >= 0 && i < kGroupCount) ? v_[i] : 0; }
    static const char* getUnit(int i);
    std::string toString() const;
    std::string toStringWithUnit(int count) const;

private:
    static int32_t base() { return kUnitSeparators[_unitSeparatorType == TenThousand ? 1 : 0]; }
    int compare(const VidiraduNumber& other) const;

    static UnitSeparatorType _unitSeparatorType;
    int32_t v_[kGroupCount] = {};
};
