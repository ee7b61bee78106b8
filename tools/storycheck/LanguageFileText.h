#pragma once
#include <rapidjson/error/error.h>

#include <string>

// Whether a language file can be read at all, in the words of the story check;
// the playtest stops with the same words before it plays a file the game
// would read as empty.
namespace storycheck {

inline constexpr const char kByteOrderMarkProblem[] = "starts with a byte-order mark; the game reads such a file as empty";

/// A parse error where a writer's editor finds it: "not valid JSON at line L, column C: why".
std::string jsonError(const std::string& text, const rapidjson::ParseResult& parsed);

/// Why a language file's text cannot be read (a byte-order mark, not JSON,
/// not an object at the top), or the empty text when it can.
std::string unreadableLanguageText(const std::string& text);

}  // namespace storycheck
