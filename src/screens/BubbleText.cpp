#include "screens/BubbleText.h"

#include <map>
#include <tuple>

#include "stage/Label.h"
#include "stage/Log.h"

namespace bubble {
namespace {

// A full-width character: one line holds fewer of these than of any other.
constexpr const char* kWideCharacter = "\xE3\x81\x82";  // あ
constexpr int kWideBytes = 3;
// A missing font or a huge area must not loop for long.
constexpr int kMaxCharacters = 400;

}  // namespace

int charsPerLine(const std::string& fontFile, float fontSize, stage::Size area) {
    using Key = std::tuple<std::string, float, float, float>;
    static std::map<Key, int> measured;
    const Key key{fontFile, fontSize, area.width, area.height};
    auto found = measured.find(key);
    if (found != measured.end()) return found->second;

    stage::Label label("", fontFile, fontSize, area);
    std::string text;
    int bytes = kWideBytes;
    for (int n = 1; n <= kMaxCharacters; ++n) {
        text += kWideCharacter;
        label.setString(text);
        if (label.lineCount() >= 2) {
            bytes = static_cast<int>(text.size()) - kWideBytes;
            break;
        }
        if (n == kMaxCharacters) {
            stage::log("bubble: no wrap in %s at %.0f points within %d characters", fontFile.c_str(), fontSize, n);
            bytes = static_cast<int>(text.size());
        }
    }
    if (bytes < kWideBytes) bytes = kWideBytes;
    measured.emplace(key, bytes);
    return bytes;
}

float narrowRatio(const std::string& text, int charsPerLine) {
    if (charsPerLine <= 0) return 1.0f;
    const int bytes = static_cast<int>(text.size());
    return static_cast<float>(bytes + bytes % 3) / static_cast<float>(charsPerLine) + 0.1f;
}

std::string clockText(long long stamp) {
    const std::string digits = std::to_string(stamp);
    if (digits.size() < 12) return "";
    return digits.substr(8, 2) + " : " + digits.substr(10, 2);
}

}  // namespace bubble
