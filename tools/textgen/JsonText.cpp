/*
 * Turns an ordered list of keys and nested values into the text of a language file:
 * writeLanguageFile lays out one member a line, appendValue recurses through arrays, and
 * appendQuoted escapes both keys and texts, all appending to one string.
 */
#include "JsonText.h"

#include <cstdio>

namespace textsources {
namespace {

void appendQuoted(const std::string& text, std::string* out) {
    out->push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"': *out += "\\\""; break;
            case '\\': *out += "\\\\"; break;
            case '\n': *out += "\\n"; break;
            case '\r': *out += "\\r"; break;
            case '\t': *out += "\\t"; break;
            case '\b': *out += "\\b"; break;
            case '\f': *out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    *out += escaped;
                } else {
                    out->push_back(c);
                }
        }
    }
    out->push_back('"');
}

void appendValue(const JsonValue& value, std::string* out) {
    if (value.isText) {
        appendQuoted(value.text, out);
        return;
    }
    out->push_back('[');
    for (size_t i = 0; i < value.items.size(); ++i) {
        if (i) *out += ", ";
        appendValue(value.items[i], out);
    }
    out->push_back(']');
}

}  // namespace

std::string writeLanguageFile(const std::vector<std::pair<std::string, JsonValue>>& members) {
    std::string out = "{\n";
    for (size_t i = 0; i < members.size(); ++i) {
        out += " ";
        appendQuoted(members[i].first, &out);
        out += ": ";
        appendValue(members[i].second, &out);
        // JSON allows no comma after the last member.
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

}  // namespace textsources
