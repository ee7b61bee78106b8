#pragma once
#include <string>
#include <vector>

namespace stage {

/// Takes out the break opportunities that Japanese and Chinese readers do not
/// expect: before small kana, the prolonged sound mark, iteration marks,
/// closing brackets and closing punctuation, and after opening brackets.
/// `breaks` is libunibreak's answer for valid UTF-8 `text`, one entry a byte.
void removeForbiddenBreaks(const std::string& text, std::vector<char>& breaks);

}  // namespace stage
