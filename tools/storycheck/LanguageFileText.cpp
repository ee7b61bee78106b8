/*
 * Decides whether a language file's text can be read and words the reason when it cannot, turning
 * the parser's byte offset into the line and column an editor shows.
 */
#include "LanguageFileText.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

namespace storycheck {

std::string jsonError(const std::string& text, const rapidjson::ParseResult& parsed) {
    const size_t offset = std::min(parsed.Offset(), text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) +
           ": " + rapidjson::GetParseError_En(parsed.Code());
}

std::string unreadableLanguageText(const std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return kByteOrderMarkProblem;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return jsonError(text, rapidjson::ParseResult(document.GetParseError(), document.GetErrorOffset()));
    if (!document.IsObject()) return "expected an object at the top, not an array or a single value";
    return {};
}

}  // namespace storycheck
