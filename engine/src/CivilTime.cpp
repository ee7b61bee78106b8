#include "stage/CivilTime.h"

namespace stage {
namespace {

constexpr int64_t kDay = 86400;

int64_t floorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// 0 for Sunday; 1970-01-01 was a Thursday.
int weekdayOf(int64_t days) { return static_cast<int>(days + 4 - floorDivide(days + 4, 7) * 7); }

// Broken down as UTC; `seconds` within the years 1 to 9999.
std::tm utcFields(int64_t seconds) {
    const int64_t days = floorDivide(seconds, kDay);
    const int64_t ofDay = seconds - days * kDay;
    const CivilDate date = civilFromDays(days);
    std::tm out{};
    out.tm_year = static_cast<int>(date.year - 1900);
    out.tm_mon = date.month - 1;
    out.tm_mday = date.day;
    out.tm_hour = static_cast<int>(ofDay / 3600);
    out.tm_min = static_cast<int>(ofDay / 60 % 60);
    out.tm_sec = static_cast<int>(ofDay % 60);
    out.tm_wday = weekdayOf(days);
    out.tm_yday = static_cast<int>(days - daysFromCivil(date.year, 1, 1));
    return out;
}

// Seconds that move the year of `seconds` onto a year of 2010 to 2037 with the
// same length and the same weekday on 1 January: any 28 years in a row that
// skip no leap day hold every kind of year once.
int64_t equivalentYearShift(int64_t seconds) {
    const int64_t year = civilFromDays(floorDivide(seconds, kDay)).year;
    if (year >= 2010 && year <= 2037) return 0;
    const int64_t first = daysFromCivil(year, 1, 1);
    for (int64_t candidate = 2010; candidate <= 2037; ++candidate) {
        const int64_t candidateFirst = daysFromCivil(candidate, 1, 1);
        if (isLeapYear(candidate) == isLeapYear(year) && weekdayOf(candidateFirst) == weekdayOf(first))
            return (candidateFirst - first) * kDay;
    }
    return 0;  // not reached
}

bool withinCivilYears(int64_t seconds) { return seconds >= kFirstCivilSecond && seconds <= kLastCivilSecond; }

}  // namespace

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    const int64_t yearsOver = floorDivide(month - 1, 12);
    year += yearsOver;
    month -= yearsOver * 12;
    // Years counted from March, so that the leap day ends the year.
    if (month <= 2) --year;
    const int64_t era = floorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(int64_t days) {
    // The same March-based eras, run backwards.
    const int64_t shifted = days + 719468;
    const int64_t era = floorDivide(shifted, 146097);
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

std::optional<int64_t> secondsFromCivil(const std::tm& fields) {
    // Every int field fits: the sums stay far inside 64 bits.
    const int64_t days = daysFromCivil(int64_t{fields.tm_year} + 1900, int64_t{fields.tm_mon} + 1, fields.tm_mday);
    const int64_t seconds = ((days * 24 + fields.tm_hour) * 60 + fields.tm_min) * 60 + fields.tm_sec;
    if (!withinCivilYears(seconds)) return std::nullopt;
    return seconds;
}

std::tm localTimeByEquivalentYear(int64_t epochSeconds) {
    if (!withinCivilYears(epochSeconds)) epochSeconds = 0;
    const int64_t shift = equivalentYearShift(epochSeconds);
    const std::time_t there = static_cast<std::time_t>(epochSeconds + shift);
    std::tm local{};
    if (!localtime_r(&there, &local)) return utcFields(epochSeconds);
    // Where the offset would carry the time out of the years 1 to 9999, the UTC reading stands.
    const int64_t offset = secondsFromCivil(local).value_or(there) - there;
    const int64_t wall = epochSeconds + offset;
    std::tm out = utcFields(withinCivilYears(wall) ? wall : epochSeconds);
    out.tm_isdst = local.tm_isdst;
    out.tm_gmtoff = local.tm_gmtoff;
    out.tm_zone = local.tm_zone;
    return out;
}

std::optional<int64_t> fromLocalByEquivalentYear(const std::tm& local) {
    const std::optional<int64_t> wall = secondsFromCivil(local);
    if (!wall) return std::nullopt;
    const int64_t shift = equivalentYearShift(*wall);
    std::tm there = utcFields(*wall + shift);
    there.tm_isdst = -1;
    const std::time_t moved = std::mktime(&there);
    // mktime fails only where the zone itself cannot be read; the wall time as UTC then.
    const int64_t result = moved == static_cast<std::time_t>(-1) ? *wall : static_cast<int64_t>(moved) - shift;
    if (!withinCivilYears(result)) return std::nullopt;
    return result;
}

}  // namespace stage
