#include "services/DataEncryptor.h"

#include <cstdint>
#include <vector>

#include "stage/Base64.h"
#include "stage/Xxtea.h"

namespace {
stage::XxteaKey keyOf(const std::string& key) { return stage::xxteaKeyFromBytes(key.data(), key.size()); }

uint32_t readWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void writeWord(uint32_t word, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = static_cast<uint8_t>(word >> 16);
    bytes[3] = static_cast<uint8_t>(word >> 24);
}
}  // namespace

DataEncryptor* DataEncryptor::getInstance() {
    static DataEncryptor instance;
    return &instance;
}

std::string DataEncryptor::encrypt(const std::string& text, const std::string& key) const {
    const size_t length = text.size();
    const size_t dataWords = (length + 3) / 4;
    std::vector<uint32_t> words(dataWords + 1, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < length; ++i) words[i / 4] |= uint32_t(bytes[i]) << (8 * (i % 4));
    words[dataWords] = static_cast<uint32_t>(length);

    stage::xxteaEncipher(words.data(), words.size(), keyOf(key));

    std::vector<uint8_t> out(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) writeWord(words[i], &out[4 * i]);
    return stage::base64Encode(out.data(), out.size());
}

// Fails (empty text) on bad Base64, empty data, or a length word that cannot
// belong to a block of this size: 4n-7 <= L <= 4n-4, so a one-word block always fails.
std::string DataEncryptor::decrypt(const std::string& data, const std::string& key) const {
    std::optional<std::vector<uint8_t>> decoded = stage::base64Decode(data);
    if (!decoded || decoded->empty()) return {};
    // A tail that is not a whole word is zero-padded, as the word reader always did.
    decoded->resize((decoded->size() + 3) / 4 * 4, 0);
    const size_t n = decoded->size() / 4;
    std::vector<uint32_t> words(n);
    for (size_t i = 0; i < n; ++i) words[i] = readWord(&(*decoded)[4 * i]);

    stage::xxteaDecipher(words.data(), n, keyOf(key));

    const uint32_t length = words[n - 1];
    const uint32_t total = static_cast<uint32_t>(4 * n);
    if (length < total - 7 || length > total - 4) return {};
    std::string text(length, '\0');
    for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(words[i / 4] >> (8 * (i % 4)));
    return text;
}
