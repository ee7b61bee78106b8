#include "ImageHeader.h"

#include <string_view>

namespace stage {
namespace {

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(b[at + i]);
    return value;
}

std::uint32_t littleEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(b[at + i]);
    return value;
}

// The first frame header, reached by walking the segments as the decoder
// does. Bytes between segments are refused rather than skipped, so no frame
// header the decoder would meet first can hide behind them.
std::optional<AnnouncedSize> jpegSize(std::string_view b) {
    std::size_t at = 2;
    while (at + 9 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) return AnnouncedSize{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
            at += 2;
            continue;
        }
        at += 2 + bigEndian(b, at + 2, 2);
    }
    return std::nullopt;
}

std::optional<AnnouncedSize> bmpSize(std::string_view b) {
    if (b.size() >= 22 && littleEndian(b, 14, 4) == 12)  // the oldest header: 16-bit sides
        return AnnouncedSize{littleEndian(b, 18, 2), littleEndian(b, 20, 2)};
    if (b.size() < 26) return std::nullopt;
    // Negative heights mean rows top to bottom.
    const auto height = static_cast<std::int32_t>(littleEndian(b, 22, 4));
    return AnnouncedSize{littleEndian(b, 18, 4),
                         height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height)};
}

}  // namespace

// Not GIF: when a frame fails, its decoder goes on to the next one and
// allocates whatever size that one announces.
std::optional<AnnouncedSize> announcedSize(const void* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    const std::string_view b(static_cast<const char*>(data), size);
    // The decoder tries AVIF before every other format, and AVIF sizes itself.
    if (b.size() >= 8 && b.compare(4, 4, "ftyp") == 0) return std::nullopt;
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return AnnouncedSize{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
    if (b.size() >= 2 && b.compare(0, 2, "BM") == 0) return bmpSize(b);
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        // A JPEG the decoder does not take for one (cut short, say) is tried
        // as the formats it recognises further in, SVG among them, which sizes itself.
        if (b.substr(0, 4096).find("<svg") != std::string_view::npos) return std::nullopt;
        return jpegSize(b);
    }
    return std::nullopt;
}

}  // namespace stage
