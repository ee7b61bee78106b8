#include "stage/CivilTime.h"

namespace stage {
namespace {

int64_t floorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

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

}  // namespace stage
