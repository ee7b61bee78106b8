#pragma once
#include <cstdint>

namespace stage {

/// Days from 1970-01-01 to a date; months outside 1 to 12 and days past a
/// month's end carry over as mktime carries them. Plain 64-bit arithmetic, so
/// it holds far beyond what a 32-bit time_t can (January 2038).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

}  // namespace stage
