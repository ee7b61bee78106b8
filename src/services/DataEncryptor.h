#pragma once
#include <string>

// The value cipher of stored settings: the text's bytes zero-padded to whole
// words plus a length word, enciphered with XXTEA under a key of up to 16 bytes,
// then Base64. Stateless.
class DataEncryptor {
public:
    static DataEncryptor* getInstance();

    // Base64 text of the enciphered bytes of text.
    std::string encrypt(const std::string& text, const std::string& key) const;
    // The plain text, or the empty text when data cannot be deciphered with key.
    std::string decrypt(const std::string& data, const std::string& key) const;

private:
    DataEncryptor() = default;
};
