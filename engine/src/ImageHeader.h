#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace stage {

/// Width and height in pixels, as a picture header states them.
struct AnnouncedSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size the header of `data` announces, for the formats whose decoder
/// sizes the picture from that header alone: PNG, JPEG and BMP. None for any
/// other format, and for a header too short to say.
std::optional<AnnouncedSize> announcedSize(const void* data, std::size_t size);

}  // namespace stage
