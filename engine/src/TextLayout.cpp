#include "stage/TextLayout.h"

#include <SDL_ttf.h>
#include <linebreak.h>

#include <cmath>
#include <map>
#include <utility>

#include "LineBreakRules.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace stage {
namespace {

void initText() {
    static bool done = false;
    if (done) return;
    done = true;
    init_linebreak();
    if (TTF_WasInit() == 0 && TTF_Init() != 0) log("SDL_ttf could not start: %s", TTF_GetError());
}

std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& fonts() {
    static auto* cache = new std::map<std::pair<std::string, int>, std::shared_ptr<Font>>;
    return *cache;
}

bool isWide(std::uint32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isControl(std::uint32_t c) { return c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isHangingSpace(std::uint32_t c) { return c == ' ' || c == '\t'; }

// Length of a valid sequence starting at s[i], or 0.
std::size_t validSequence(const std::string& s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t n;
    std::uint32_t min;
    if ((b & 0xE0) == 0xC0) n = 2, min = 0x80;
    else if ((b & 0xF0) == 0xE0) n = 3, min = 0x800;
    else if ((b & 0xF8) == 0xF0) n = 4, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    std::uint32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The copy of the text that libunibreak reads, with two kinds of character
// swapped for others of the same length, so the offsets of its breaks are the
// offsets in the text that is drawn. `text` is valid UTF-8.
// - U+FFFF is the library's end of text: in the middle it aborts, at the start
//   it leaves the breaks unset. It becomes U+FFFD.
// - Regional indicators (the halves of a flag, U+1F1E6 to U+1F1FF) abort
//   Debian's libunibreak 1.1 whenever another character comes before one. The
//   first of each pair becomes an ideograph (U+20000) and the second a
//   combining mark (U+1D165), so a flag breaks like an ideograph and is never
//   split in two.
std::string forLineBreaker(const std::string& text) {
    static const std::string endMark = "\xEF\xBF\xBF";
    std::string out = text;
    for (std::size_t at = out.find(endMark); at != std::string::npos; at = out.find(endMark, at + 3))
        out[at + 2] = '\xBD';
    bool secondHalf = false;
    for (std::size_t at = 0; at + 3 < out.size(); ++at) {
        const bool indicator = out[at] == '\xF0' && out[at + 1] == '\x9F' && out[at + 2] == '\x87' &&
                               static_cast<unsigned char>(out[at + 3]) >= 0xA6 &&
                               static_cast<unsigned char>(out[at + 3]) <= 0xBF;
        if (!indicator) {
            if ((static_cast<unsigned char>(out[at]) & 0xC0) != 0x80) secondHalf = false;
            continue;
        }
        out.replace(at, 4, secondHalf ? "\xF0\x9D\x85\xA5" : "\xF0\xA0\x80\x80");
        secondHalf = !secondHalf;
        at += 3;
    }
    return out;
}

}  // namespace

std::string sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = validSequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::uint32_t decodeUtf8(const std::string& text, std::size_t offset, std::size_t& length) {
    std::size_t n = offset < text.size() ? validSequence(text, offset) : 0;
    if (n == 0) {
        length = 1;
        return 0xFFFD;
    }
    length = n;
    auto b0 = static_cast<unsigned char>(text[offset]);
    if (n == 1) return b0;
    std::uint32_t c = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[offset + k]) & 0x3F);
    return c;
}

std::size_t countCharacters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char b : text)
        if ((b & 0xC0) != 0x80) ++count;
    return count;
}

Font::Font(TTF_Font* handle, int size, std::string file) : handle_(handle), size_(size), file_(std::move(file)) {
    lineHeight_ = handle_ ? TTF_FontLineSkip(handle_) : static_cast<int>(std::ceil(size * 1.2));
}

Font::~Font() {
    if (handle_ && TTF_WasInit()) TTF_CloseFont(handle_);
}

std::shared_ptr<Font> Font::get(const std::string& file, int pixelSize) {
    initText();
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_pair(file, pixelSize);
    auto found = fonts().find(key);
    if (found != fonts().end()) return found->second;
    TTF_Font* handle = nullptr;
    std::string path = file.empty() ? std::string() : FileLookup::fullPath(file);
    if (file.empty()) {
        // A label made before its font is set: measured with the stand-in, quietly.
    } else if (path.empty()) {
        log("font not found: \"%s\"", file.c_str());
    } else if (!(handle = TTF_OpenFont(path.c_str(), pixelSize))) {
        log("font %s could not be opened: %s", file.c_str(), TTF_GetError());
    } else {
        TTF_SetFontKerning(handle, 0);
    }
    auto font = std::make_shared<Font>(handle, pixelSize, file);
    fonts()[key] = font;
    return font;
}

void Font::purge() { fonts().clear(); }

float Font::advance(std::uint32_t c) {
    if (isControl(c)) return 0.0f;
    auto found = advances_.find(c);
    if (found != advances_.end()) return found->second;
    float value;
    int minX, maxX, minY, maxY, advance;
    if (handle_ && TTF_GlyphMetrics32(handle_, c, &minX, &maxX, &minY, &maxY, &advance) == 0)
        value = static_cast<float>(advance);
    else
        value = std::round(size_ * (isWide(c) ? 1.0f : 0.55f));
    advances_[c] = value;
    return value;
}

bool Font::hasGlyph(std::uint32_t c) const { return handle_ && TTF_GlyphIsProvided32(handle_, c) != 0; }

namespace {
constexpr std::size_t kLayoutsKeptPerFont = 2048;
TextLayoutResult layoutTextAfresh(const std::string& input, Font& font, float maxWidth, const char* language);
}  // namespace

TextLayoutResult layoutText(const std::string& input, Font& font, float maxWidth, const char* language) {
    if (input.empty()) return {};
    std::string key(reinterpret_cast<const char*>(&maxWidth), sizeof maxWidth);
    key += language ? 'L' : 'N';
    if (language) key += language;
    key += '\0';
    key += input;
    auto known = font.layouts_.find(key);
    if (known != font.layouts_.end()) return known->second;
    TextLayoutResult result = layoutTextAfresh(input, font, maxWidth, language);
    if (font.layouts_.size() >= kLayoutsKeptPerFont) font.layouts_.clear();
    font.layouts_.emplace(std::move(key), result);
    return result;
}

namespace {
TextLayoutResult layoutTextAfresh(const std::string& input, Font& font, float maxWidth, const char* language) {
    initText();
    TextLayoutResult result;
    if (input.empty()) return result;
    const std::string text = sanitizeUtf8(input);
    const std::size_t length = text.size();
    std::vector<char> breaks(length);
    const std::string forBreaks = forLineBreaker(text);
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(forBreaks.data()), length, language, breaks.data());
    removeForbiddenBreaks(text, breaks);

    std::size_t lineStart = 0;
    float width = 0.0f;         // everything since lineStart
    float visibleWidth = 0.0f;  // without trailing hanging spaces
    std::size_t lastBreak = 0;  // byte after the latest break opportunity on this line (0: none)

    auto emit = [&](std::size_t end) {
        TextLine line;
        std::size_t textEnd = end;
        // The break characters themselves are not shown.
        while (textEnd > lineStart) {
            std::size_t n = 1;
            std::size_t start = textEnd - 1;
            while (start > lineStart && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
            std::uint32_t c = decodeUtf8(text, start, n);
            if (!isControl(c) || c == '\t') break;
            textEnd = start;
        }
        line.text = text.substr(lineStart, textEnd - lineStart);
        line.width = visibleWidth;
        result.width = std::max(result.width, line.width);
        result.lines.push_back(std::move(line));
    };
    // Width of text[from, to) without trailing hanging spaces.
    auto measure = [&](std::size_t from, std::size_t to, float& all) {
        float visible = 0.0f;
        all = 0.0f;
        for (std::size_t i = from; i < to;) {
            std::size_t n;
            std::uint32_t c = decodeUtf8(text, i, n);
            all += font.advance(c);
            if (!isHangingSpace(c)) visible = all;
            i += n;
        }
        return visible;
    };

    for (std::size_t i = 0; i < length;) {
        std::size_t n;
        std::uint32_t c = decodeUtf8(text, i, n);
        float advance = font.advance(c);
        bool hasContent = i > lineStart;
        if (maxWidth > 0.0f && hasContent && !isHangingSpace(c) && visibleWidth + advance > maxWidth) {
            std::size_t cut = lastBreak > lineStart ? lastBreak : i;
            float all;
            visibleWidth = measure(lineStart, cut, all);
            emit(cut);
            lineStart = cut;
            visibleWidth = measure(lineStart, i, width);
            lastBreak = 0;
            continue;  // the same character again, now on the new line
        }
        width += advance;
        if (!isHangingSpace(c)) visibleWidth = width;
        std::size_t end = i + n;
        char kind = breaks[end - 1];
        if (kind == LINEBREAK_MUSTBREAK && end < length) {
            emit(end);
            lineStart = end;
            width = visibleWidth = 0.0f;
            lastBreak = 0;
        } else if (kind == LINEBREAK_ALLOWBREAK) {
            lastBreak = end;
        }
        i = end;
    }
    if (lineStart < length) emit(length);
    return result;
}

}  // namespace

}  // namespace stage
