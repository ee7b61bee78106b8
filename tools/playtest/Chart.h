#pragma once
#include <string>

#include "Report.h"

namespace playtest {

/// Draws the report as a PNG with the engine's off-screen renderer and labels:
/// a row per gender and contact with its good and bad shares as bars and the
/// time to the ending as a box per habit (p25 to p75, median line, whiskers
/// from min to max) on a logarithmic time axis. False when it cannot be written.
bool drawChart(const Report& report, const std::string& pngPath);

}  // namespace playtest
