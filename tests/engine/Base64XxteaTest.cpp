#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stage/Base64.h"
#include "stage/Xxtea.h"

namespace {

std::string decodedText(const std::string& text) {
    auto bytes = stage::base64Decode(text);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<rejected>");
}

TEST(Base64, KnownTextsBothWays) {
    const struct {
        std::string plain;
        std::string encoded;
    } cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x3e", "//4+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stage::base64Encode(c.plain), c.encoded) << "encoding \"" << c.plain << "\"";
        EXPECT_EQ(decodedText(c.encoded), c.plain) << "decoding \"" << c.encoded << "\"";
    }
}

TEST(Base64, RejectsMalformedText) {
    const char* cases[] = {"Zg", "Zg=", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm 9v", "Zm9v\n"};
    for (const char* text : cases) EXPECT_FALSE(stage::base64Decode(text).has_value()) << "input \"" << text << "\"";
}

TEST(Xxtea, SingleWordIsUnchangedAndLongerBlocksRoundTrip) {
    const stage::XxteaKey key = stage::xxteaKeyFromBytes("0123456789abcdef", 16);
    uint32_t one = 0x12345678;
    stage::xxteaEncipher(&one, 1, key);
    EXPECT_EQ(one, 0x12345678u);

    for (size_t n : {2u, 3u, 7u, 64u}) {
        std::vector<uint32_t> plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint32_t>(i * 2654435761u);
        std::vector<uint32_t> words = plain;
        stage::xxteaEncipher(words.data(), n, key);
        EXPECT_NE(words, plain) << n << " words";
        stage::xxteaDecipher(words.data(), n, key);
        EXPECT_EQ(words, plain) << n << " words";
    }
}

TEST(Xxtea, KeyBytesArePaddedLittleEndian) {
    const stage::XxteaKey key = stage::xxteaKeyFromBytes("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(key, (stage::XxteaKey{0x04030201u, 0x05u, 0u, 0u}));
}

}  // namespace
