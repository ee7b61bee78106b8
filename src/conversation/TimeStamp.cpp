#include "conversation/TimeStamp.h"

#include <cctype>
#include <cstdio>

#include "stage/Clock.h"

namespace conversation {
namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int field(const std::string& text, size_t from, size_t length) {
    int value = 0;
    for (size_t i = from; i < from + length && i < text.size(); ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

int storyMonthLength(int year, int month) {
    if (month < 1 || month > 12) return 30;
    if (month == 2 && year % 4 == 0) return 29;
    return kMonthLengths[month - 1];
}

std::optional<StampFields> parseStamp(const std::string& text) {
    if (text.size() < 12) return std::nullopt;
    const size_t digits = text.size() < 14 ? text.size() : 14;
    for (size_t i = 0; i < digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    StampFields fields;
    fields.year = field(text, 0, 4);
    fields.month = field(text, 4, 2);
    fields.day = field(text, 6, 2);
    fields.hour = field(text, 8, 2);
    fields.minute = field(text, 10, 2);
    fields.second = field(text, 12, 2);
    return fields;
}

bool isValidStamp(const std::string& text) {
    if (text.size() != 12 && text.size() != 14) return false;
    const std::optional<StampFields> f = parseStamp(text);
    return f && f->month >= 1 && f->month <= 12 && f->day >= 1 && f->day <= 31 && f->hour <= 23 &&
           f->minute <= 59 && f->second <= 59;
}

StampFields addSeconds(StampFields fields, int64_t seconds) {
    if (seconds <= 0) return fields;
    int64_t total = fields.second + seconds;
    fields.second = static_cast<int>(total % 60);
    total = fields.minute + total / 60;
    fields.minute = static_cast<int>(total % 60);
    total = fields.hour + total / 60;
    fields.hour = static_cast<int>(total % 24);
    for (int64_t days = total / 24; days > 0; --days) {
        if (++fields.day > storyMonthLength(fields.year, fields.month)) {
            fields.day = 1;
            if (++fields.month > 12) {
                fields.month = 1;
                ++fields.year;
            }
        }
    }
    return fields;
}

std::string formatStamp(const StampFields& f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buffer;
}

std::string stampOf(const std::tm& local) {
    return formatStamp({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec});
}

std::string stampNow() { return stampOf(stage::Clock::localNow()); }

}  // namespace conversation
