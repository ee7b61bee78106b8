#pragma once

// The language indices of the stored choice ("mySelectLanguage") and of
// Game::selectLanguage, in the order of the language buttons.
namespace languages {
inline constexpr int kJapanese = 0;
inline constexpr int kChineseSH = 1;
inline constexpr int kChineseZH = 2;
inline constexpr int kEnglish = 3;
}  // namespace languages
