#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

/// Writes RGBA rows from the top (as GPU read-backs give them) as a PNG file;
/// false (logged) when there are too few pixels or the file cannot be written.
bool writeRgbaPng(const std::vector<std::uint8_t>& rows, int width, int height, const std::string& path);

}  // namespace stage
