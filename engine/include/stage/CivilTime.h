#pragma once
#include <cstdint>
#include <ctime>
#include <optional>

namespace stage {

/// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
};

/// The first and last second of the years 1 to 9999, the dates a time stamp
/// of four-digit years can show.
constexpr int64_t kFirstCivilSecond = -62135596800;
constexpr int64_t kLastCivilSecond = 253402300799;

/// Days from 1970-01-01 to a date; months outside 1 to 12 and days past a
/// month's end carry over as mktime carries them. Plain 64-bit arithmetic, so
/// it holds far beyond what a 32-bit time_t can (January 2038).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

/// The date `days` after 1970-01-01 (before it when negative).
CivilDate civilFromDays(int64_t days);

/// The epoch seconds of a broken-down time read as UTC, its fields carried
/// over as mktime carries them; nothing when it falls outside the years 1 to 9999.
std::optional<int64_t> secondsFromCivil(const std::tm& fields);

/// An epoch second of the years 1 to 9999 broken down in the process's zone,
/// from the C library's rules for an equivalent year (same length, same weekday
/// on 1 January) between 2010 and 2037, which every time_t holds. Exact wherever
/// the zone's rules repeat from year to year; the clock uses it where time_t
/// cannot hold the second. A second outside those years is broken down as 0.
std::tm localTimeByEquivalentYear(int64_t epochSeconds);

/// The reverse, with mktime's reading of the fields (carried over, daylight
/// saving guessed); nothing outside the years 1 to 9999.
std::optional<int64_t> fromLocalByEquivalentYear(const std::tm& local);

}  // namespace stage
