#pragma once
// Fonts of the system packages the tests draw text with (scripts/setup installs them).
namespace support {

constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace support
