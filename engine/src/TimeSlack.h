#pragma once
#include <algorithm>

namespace stage {

/// Frame times are summed in double from float frame times; "reaching" the
/// end of a span of this many seconds tolerates a microsecond a second of rounding.
inline double timeSlack(double span) { return 1e-6 * std::max(1.0, span); }

}  // namespace stage
