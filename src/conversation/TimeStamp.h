#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The 14-digit local time stamps shown beside messages and answers
// ("%04d%02d%02d%02d%02d%02d") and the calendar they are advanced with.
namespace conversation {

struct StampFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// Days in a month of the story calendar: February has 29 in every year
/// divisible by 4, and a month outside 1..12 counts 30.
int storyMonthLength(int year, int month);

/// Reads a stamp: year from characters 0-3, then two digits each. Twelve
/// characters are enough (no seconds: 0). Nothing for a shorter text or one
/// whose fields are not digits.
std::optional<StampFields> parseStamp(const std::string& text);

/// True when a stored stamp names a real moment: 12 or 14 digits and nothing
/// else, month 1 to 12, day 1 to 31, hour 0 to 23, minute and second 0 to 59.
bool isValidStamp(const std::string& text);

/// Adds seconds: seconds carry into minutes, minutes into hours, hours into
/// days, a day past the month's end starts the next month and month 13 the
/// next year. A negative amount adds nothing.
StampFields addSeconds(StampFields fields, int64_t seconds);

/// The 14-digit form.
std::string formatStamp(const StampFields& fields);

/// A broken-down local time as a stamp.
std::string stampOf(const std::tm& local);

/// The current local time (stage::Clock, the process's TZ) as a stamp.
std::string stampNow();

}  // namespace conversation
