#pragma once
#include <string>

namespace support {

/// The mean difference of two PNG files of one size over the colour
/// channels, 0 to 255; -1 when either cannot be read or their sizes differ.
double meanPictureDifference(const std::string& a, const std::string& b);

}  // namespace support
