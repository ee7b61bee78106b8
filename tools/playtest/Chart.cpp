#include "Chart.h"
namespace playtest { bool drawChart(const Report&, const std::string&) { return false; } }
