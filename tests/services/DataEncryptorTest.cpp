#include "services/DataEncryptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stage/Base64.h"
#include "stage/Xxtea.h"

namespace {

struct Vector {
    std::string key;
    std::string text;
    std::string enciphered;
};

std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Vectors printed by tests/data/services/xxtea_vectors.py, an implementation
// that shares nothing with the code under test.
std::vector<Vector> loadVectors() {
    std::ifstream in(std::string(VELVETINE_TEST_DATA_DIR) + "/services/xxtea_vectors.tsv");
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, text, enciphered;
        std::getline(fields, key, '\t');
        std::getline(fields, text, '\t');
        std::getline(fields, enciphered, '\t');
        vectors.push_back({fromHex(key), fromHex(text), enciphered});
    }
    return vectors;
}

const std::string kKey = "Tulip=rain%9";

// Builds a stored value from raw words, so a test can set the length word freely.
std::string encipherWords(std::vector<uint32_t> words, const std::string& key) {
    stage::xxteaEncipher(words.data(), words.size(), stage::xxteaKeyFromBytes(key.data(), key.size()));
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
    return stage::base64Encode(bytes.data(), bytes.size());
}

TEST(DataEncryptor, MatchesReferenceVectorsBothWays) {
    const std::vector<Vector> vectors = loadVectors();
    ASSERT_EQ(vectors.size(), 40u) << "fixture xxtea_vectors.tsv missing or truncated";
    DataEncryptor* cipher = DataEncryptor::getInstance();
    for (const Vector& v : vectors) {
        SCOPED_TRACE("key \"" + v.key + "\" text \"" + v.text + "\" expected " + v.enciphered);
        EXPECT_EQ(cipher->encrypt(v.text, v.key), v.enciphered);
        EXPECT_EQ(cipher->decrypt(v.enciphered, v.key), v.text);
    }
}

TEST(DataEncryptor, EmptyTextIsFourZeroBytes) {
    EXPECT_EQ(DataEncryptor::getInstance()->encrypt("", kKey), "AAAAAA==");
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt("AAAAAA==", kKey), "");
}

TEST(DataEncryptor, KeyBeyondSixteenBytesIsIgnored) {
    DataEncryptor* cipher = DataEncryptor::getInstance();
    EXPECT_EQ(cipher->encrypt("value", "0123456789abcdef"), cipher->encrypt("value", "0123456789abcdefXYZ"));
    EXPECT_NE(cipher->encrypt("value", "0123456789abcdef"), cipher->encrypt("value", "0123456789abcdeX"));
}

TEST(DataEncryptor, DecryptFailuresGiveEmptyText) {
    const std::string otherKey = DataEncryptor::getInstance()->encrypt("hello world", "another key!");
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty data", ""},
        {"not Base64", "!!!!!!!!"},
        {"Base64 of the wrong length", "AAAAAAA"},
        {"padding in the middle", "AA==AAAA"},
        {"one word only", "AAAAAA=="},
        {"length word too large", encipherWords({0x41414141, 0x41414141, 9}, kKey)},
        {"length word too small", encipherWords({0x41414141, 0x41414141, 4}, kKey)},
        {"length word huge", encipherWords({0x41414141, 0xFFFFFFFF}, kKey)},
        {"written under another key", otherKey},
        {"plain text, never enciphered", "50"},
    };
    for (const auto& c : cases) {
        std::string actual = DataEncryptor::getInstance()->decrypt(c.data, kKey);
        EXPECT_EQ(actual, "") << c.name << ": input \"" << c.data << "\" gave \"" << actual << "\"";
    }
}

TEST(DataEncryptor, LengthWordBoundsOfAThreeWordBlock) {
    // Three words: two of data and the length, so 5..8 bytes are the only lengths it can hold.
    const struct {
        uint32_t length;
        std::string expected;
    } cases[] = {
        {4, ""}, {5, "ABCDE"}, {6, "ABCDEF"}, {8, "ABCDEFGH"}, {9, ""},
    };
    for (const auto& c : cases) {
        std::string stored = encipherWords({0x44434241, 0x48474645, c.length}, kKey);
        std::string actual = DataEncryptor::getInstance()->decrypt(stored, kKey);
        EXPECT_EQ(actual, c.expected) << "length word " << c.length << " gave \"" << actual << "\"";
    }
}

}  // namespace
