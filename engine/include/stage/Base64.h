#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

/// Standard Base64 (A-Z, a-z, 0-9, '+', '/'), '=' padding, no line breaks.
std::string base64Encode(const uint8_t* data, size_t size);
/// Same, for the bytes of a text.
std::string base64Encode(std::string_view bytes);

/// Decodes strict standard Base64: the length must be a multiple of 4, only the
/// alphabet and trailing padding are accepted. nullopt on any other input.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace stage
