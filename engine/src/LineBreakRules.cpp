#include "LineBreakRules.h"

#include <linebreak.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "stage/TextLayout.h"

namespace stage {
namespace {

// Sorted, for binary search.
const std::uint32_t kNoLineStart[] = {
    '!', ')', ',', '.', ':', ';', '?', ']', '}',
    0x2019, 0x201D,                                  // ’ ”
    0x203C, 0x2047, 0x2048, 0x2049,                  // ‼ ⁇ ⁈ ⁉
    0x3001, 0x3002, 0x3005,                          // 、 。 々
    0x3009, 0x300B, 0x300D, 0x300F, 0x3011,          // 〉 》 」 』 】
    0x3015, 0x3017, 0x3019, 0x301B, 0x301F,          // 〕 〗 〙 〛 〟
    0x303B,                                          // 〻
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049,          // ぁ ぃ ぅ ぇ ぉ
    0x3063, 0x3083, 0x3085, 0x3087, 0x308E,          // っ ゃ ゅ ょ ゎ
    0x3095, 0x3096, 0x309D, 0x309E,                  // ゕ ゖ ゝ ゞ
    0x30A0,                                          // ゠
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,          // ァ ィ ゥ ェ ォ
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,          // ッ ャ ュ ョ ヮ
    0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE,  // ヵ ヶ ・ ー ヽ ヾ
    0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7,  // ㇰ..ㇷ
    0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC, 0x31FD, 0x31FE, 0x31FF,  // ㇸ..ㇿ
    0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56, 0xFE57,          // small forms
    0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,          // ！ ） ， ． ： ； ？
    0xFF3D, 0xFF5D, 0xFF60,                                          // ］ ｝ ｠
    0xFF61, 0xFF63, 0xFF64, 0xFF65,                                  // ｡ ｣ ､ ･
    0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, 0xFF70,  // ｧ..ｯ ｰ
};

const std::uint32_t kNoLineEnd[] = {
    '(', '[', '{',
    0x2018, 0x201C,                          // ‘ “
    0x3008, 0x300A, 0x300C, 0x300E, 0x3010,  // 〈 《 「 『 【
    0x3014, 0x3016, 0x3018, 0x301A, 0x301D,  // 〔 〖 〘 〚 〝
    0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62,  // （ ［ ｛ ｟ ｢
};

template <std::size_t N>
bool contains(const std::uint32_t (&set)[N], std::uint32_t c) {
    return std::binary_search(std::begin(set), std::end(set), c);
}

}  // namespace

void removeForbiddenBreaks(const std::string& text, std::vector<char>& breaks) {
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n;
        std::uint32_t c = decodeUtf8(text, i, n);
        // breaks[i - 1] is the opportunity between `previous` and `c`.
        if (i > 0 && breaks[i - 1] == LINEBREAK_ALLOWBREAK && (contains(kNoLineStart, c) || contains(kNoLineEnd, previous)))
            breaks[i - 1] = LINEBREAK_NOBREAK;
        previous = c;
        i += n;
    }
}

}  // namespace stage
