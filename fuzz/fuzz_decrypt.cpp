// Stored values come back from a file anyone can edit: deciphering and parsing
// them must never crash, and whatever enciphers must decipher to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/DataEncryptor.h"
#include "services/DataManager.h"
#include "stage/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string key = "Tulip=rain%9";
    DataEncryptor* cipher = DataEncryptor::getInstance();

    const std::string plain = cipher->decrypt(input, key);
    (void)DataManager::parseInt(plain);
    (void)DataManager::parseBool(plain);
    (void)DataManager::parseFloat(plain);
    (void)DataManager::parseDouble(plain);
    (void)stage::base64Decode(input);

    // The first bytes double as a key of any length.
    const std::string otherKey = input.substr(0, size % 24);
    (void)cipher->decrypt(input, otherKey);

    // Non-empty texts survive the round trip; the empty text enciphers to a
    // single word, which is defined to decipher as empty too.
    const std::string stored = cipher->encrypt(input, otherKey);
    if (cipher->decrypt(stored, otherKey) != input) std::abort();
    return 0;
}
