/*
 * Turns a text with one picture pattern per line into a list of image entries, and gathers what is
 * wrong with it as problems with line numbers. parseManifest cuts the caption off a line, reads
 * size, colour and shape from the remaining fields, and lets expandName unfold the braces, so one
 * line can give many entries. A problem drops its line, or just the one name, and reading goes on,
 * so a result can hold both images and problems. The names already taken are remembered across all
 * lines, which makes the order of lines matter: the first use of a name wins.
 */
#include "ArtManifest.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

namespace art {
namespace {

// Digits only: a sign, a space or an empty text is refused. Callers also limit the length, and
// together that keeps std::stoi from throwing.
bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The choices one brace group stands for.
bool groupChoices(const std::string& inside, std::vector<std::string>* choices, std::string* error) {
    // Two dots make the whole group a range, even if it has commas: {1..3,5} fails because "3,5"
    // is not a number.
    const size_t dots = inside.find("..");
    if (dots != std::string::npos) {
        const std::string from = inside.substr(0, dots);
        const std::string to = inside.substr(dots + 2);
        if (!isNumber(from) || !isNumber(to) || from.size() > 6 || to.size() > 6) {
            *error = "a range needs two numbers: {" + inside + "}";
            return false;
        }
        const int first = std::stoi(from);
        const int last = std::stoi(to);
        if (last < first) {
            *error = "a range must not run backwards: {" + inside + "}";
            return false;
        }
        // A leading zero in the first number asks for padding to its length: {08..10} gives 08,
        // 09, 10, while {8..10} gives 8, 9, 10. A lone 0 does not count, so {0..10} is not padded.
        const int width = from.size() > 1 && from[0] == '0' ? static_cast<int>(from.size()) : 0;
        for (int i = first; i <= last; ++i) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%0*d", width, i);
            choices->emplace_back(buffer);
        }
        return true;
    }
    std::string piece;
    for (char c : inside) {
        if (c == ',') {
            choices->push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no comma after it. Empty pieces are kept, so {,-on} stands for nothing or
    // "-on", and {} for one empty choice.
    choices->push_back(piece);
    return true;
}

bool parseSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    if (!isNumber(w) || !isNumber(h) || w.size() > 5 || h.size() > 5) return false;
    *width = std::stoi(w);
    *height = std::stoi(h);
    // The results are already written when the range is checked, so they mean something only if
    // this returns true.
    return *width > 0 && *height > 0 && *width <= 8192 && *height <= 8192;
}

// Takes six hex digits, or eight with the alpha last: #a0b0c080 gives colour a0b0c0 and alpha 128,
// and #a0b0c0 gives alpha 255. Each digit is checked first because std::stoul would quietly stop
// at a wrong one.
bool parseColour(const std::string& text, uint32_t* colour, uint8_t* alpha) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    *colour = static_cast<uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16));
    *alpha = text.size() == 9 ? static_cast<uint8_t>(std::stoul(text.substr(7), nullptr, 16)) : 255;
    return true;
}

bool knownShape(const std::string& shape) {
    static const std::set<std::string> shapes = {"box",   "round", "circle", "bubble-left", "bubble-right",
                                                 "solid", "clear", "digits", "avatar",      "tab"};
    return shapes.count(shape) > 0;
}

}  // namespace

// Builds all names side by side from left to right, with the last group changing fastest:
// {a,b}-{1..2} gives a-1, a-2, b-1, b-2. On failure the list is empty and error is set; on success
// error is left untouched, so it must be empty at the call.
std::vector<std::string> expandName(const std::string& pattern, std::string* error) {
    // One empty name to start from, so that the first literal or group has something to extend.
    std::vector<std::string> names = {""};
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        const size_t stray = pattern.find('}', at);
        // This also refuses a group inside a group: in {a{b}c} the first '}' closes the group, and
        // the last one is left over.
        if (stray != std::string::npos && (open == std::string::npos || stray < open)) {
            *error = "a '}' without its '{'";
            return {};
        }
        const std::string literal = pattern.substr(at, open == std::string::npos ? std::string::npos : open - at);
        for (std::string& name : names) name += literal;
        if (open == std::string::npos) break;
        const size_t close = pattern.find('}', open);
        if (close == std::string::npos) {
            *error = "a '{' without its '}'";
            return {};
        }
        std::vector<std::string> choices;
        if (!groupChoices(pattern.substr(open + 1, close - open - 1), &choices, error)) return {};
        std::vector<std::string> grown;
        grown.reserve(names.size() * choices.size());
        for (const std::string& name : names)
            for (const std::string& choice : choices) grown.push_back(name + choice);
        names.swap(grown);
        at = close + 1;
    }
    return names;
}

Manifest parseManifest(const std::string& text) {
    Manifest manifest;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string caption;
        const size_t open = line.find('"');
        if (open != std::string::npos) {
            // The caption runs to the last quote of the line, so it may hold quotes itself. It is
            // cut off before the split into fields, which would break it at its spaces.
            const size_t close = line.rfind('"');
            if (close == open) {
                manifest.problems.push_back({number, "a caption needs its closing quote"});
                continue;
            }
            caption = line.substr(open + 1, close - open - 1);
            line.erase(open);
        }
        std::istringstream fields(line);
        std::string pattern, size;
        // A '#' starts a comment only in the first field; later on it starts a colour.
        if (!(fields >> pattern) || pattern[0] == '#') continue;
        auto problem = [&](const std::string& message) { manifest.problems.push_back({number, message}); };
        ImageEntry entry;
        entry.line = number;
        entry.caption = caption;
        if (!(fields >> size) || !parseSize(size, &entry.width, &entry.height)) {
            problem("expected a size such as 64x48 after " + pattern);
            continue;
        }
        std::string field;
        // Noted rather than acted on at once, so that one pass reports every bad field of the line
        // and a bad pattern too.
        bool bad = false;
        while (fields >> field) {
            if (field[0] == '#') {
                if (!parseColour(field, &entry.colour, &entry.alpha)) {
                    problem("expected a colour such as #a0b0c0, found " + field);
                    bad = true;
                }
            } else if (knownShape(field)) {
                entry.shape = field;
            } else {
                problem("unknown shape " + field);
                bad = true;
            }
        }
        std::string error;
        const std::vector<std::string> names = expandName(pattern, &error);
        if (!error.empty()) {
            problem(error + " in " + pattern);
            continue;
        }
        if (bad) continue;
        std::vector<std::string> captions;
        // Splits the caption at each '|'. Without one, even an empty caption gives one piece, so
        // the remainder taken below never divides by zero.
        for (size_t from = 0;;) {
            const size_t bar = caption.find('|', from);
            captions.push_back(caption.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& name = names[k];
            // Checked on each unfolded name, since a group can produce a bad one: {,a} gives an
            // empty name and a good one, and only the first is dropped.
            if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
                problem("a picture name must be a relative path inside the art folder: " + name);
                continue;
            }
            if (!seen.insert(name).second) {
                problem("named twice: " + name);
                continue;
            }
            entry.name = name;
            // The position counts dropped names as well, so the others keep their number and
            // caption. Captions start over when they run out: with three names and "One|Two", the
            // third has k = 2 and gets "One" again.
            entry.family = static_cast<int>(k);
            entry.caption = captions[k % captions.size()];
            manifest.images.push_back(entry);
        }
    }
    return manifest;
}

}  // namespace art
