#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace stage {

/// A 128-bit XXTEA key as four words.
using XxteaKey = std::array<uint32_t, 4>;

/// Builds a key from up to 16 bytes, zero-padded; bytes past the 16th are ignored.
/// The words are read little-endian.
XxteaKey xxteaKeyFromBytes(const void* bytes, size_t size);

/// Enciphers words in place with XXTEA (Corrected Block TEA, 6 + 52/count cycles).
/// Fewer than two words are left unchanged.
void xxteaEncipher(uint32_t* words, size_t count, const XxteaKey& key);

/// Reverses xxteaEncipher with the same key.
void xxteaDecipher(uint32_t* words, size_t count, const XxteaKey& key);

}  // namespace stage
