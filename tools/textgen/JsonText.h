#pragma once
#include <string>
#include <utility>
#include <vector>

// The language files are written in one fixed layout, one key a line, so that
// a change to one text is a change to one line of the committed file.
namespace textsources {

/// A text, or an array of such values (the shapes a language file holds).
struct JsonValue {
    bool isText = true;
    std::string text;
    std::vector<JsonValue> items;

    static JsonValue of(std::string value) { return {true, std::move(value), {}}; }
    static JsonValue array(std::vector<JsonValue> values = {}) { return {false, {}, std::move(values)}; }
};

/// The members in their order as a language file: "{\n "key": value,\n ...\n}\n",
/// arrays as ["a", "b"], texts UTF-8 with only quotes, backslashes and control characters escaped.
std::string writeLanguageFile(const std::vector<std::pair<std::string, JsonValue>>& members);

}  // namespace textsources
