#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace stage {

/// One laid-out line: its text (without the line break) and its width in pixels
/// (trailing spaces not counted).
struct TextLine {
    std::string text;
    float width = 0.0f;
};

/// Lines of a text broken to fit a width.
struct TextLayoutResult {
    std::vector<TextLine> lines;
    /// The widest line.
    float width = 0.0f;
};

/// A TrueType font file opened at one pixel size, shared by everything that
/// asks for the same file and size. Kerning is off, so the width of a text is
/// the sum of its glyph advances, the same in layout and in rendering.
class Font {
public:
    /// The font of `file` (through FileLookup) at `pixelSize` (at least 1).
    /// Never null: a file that cannot be opened gives a stand-in with
    /// estimated metrics that draws nothing (one log line per file and size).
    static std::shared_ptr<Font> get(const std::string& file, int pixelSize);
    /// Closes every cached font (tests; fonts in use stay open until released).
    static void purge();
    ~Font();

    /// True when the file was opened; false for the stand-in.
    bool isLoaded() const { return handle_ != nullptr; }
    TTF_Font* handle() const { return handle_; }
    int pixelSize() const { return size_; }
    /// The file it was asked for under.
    const std::string& file() const { return file_; }
    /// Distance between baselines of consecutive lines, in pixels.
    int lineHeight() const { return lineHeight_; }
    /// The horizontal advance of a code point, in pixels (0 for control characters).
    float advance(std::uint32_t codePoint);
    /// True when the font has its own glyph for the code point.
    bool hasGlyph(std::uint32_t codePoint) const;

    Font(TTF_Font* handle, int size, std::string file);

private:
    friend TextLayoutResult layoutText(const std::string& text, Font& font, float maxWidth, const char* language);
    // Texts laid out in this font, by width, language and text: a screen built
    // again lays out the same texts again. Bounded; it empties when full.
    std::unordered_map<std::string, TextLayoutResult> layouts_;
    TTF_Font* handle_;
    int size_;
    int lineHeight_;
    std::string file_;
    std::unordered_map<std::uint32_t, float> advances_;
};

/// Breaks UTF-8 `text` into lines no wider than `maxWidth` (0: only hard line
/// breaks). Break opportunities come from the Unicode line-breaking rules
/// (libunibreak): after spaces in Latin text, between characters in CJK text;
/// hard breaks always end a line; a word wider than the width is broken
/// between characters. No line begins with small kana, a prolonged sound mark
/// or closing punctuation, and none ends with an opening bracket, unless the
/// line holds nothing else (then it is broken by characters so as not to
/// overflow). `language` is an ISO code for the rules ("ja", "zh"),
/// or null. Invalid UTF-8 bytes count as U+FFFD; a noncharacter such as U+FFFF
/// is kept and breaks like U+FFFD. An empty text has no lines.
TextLayoutResult layoutText(const std::string& text, Font& font, float maxWidth, const char* language = nullptr);

/// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string sanitizeUtf8(const std::string& text);
/// Number of code points of valid UTF-8 `text`.
std::size_t countCharacters(const std::string& text);
/// Decodes the code point at `offset` of valid UTF-8; sets `length` to its byte count.
std::uint32_t decodeUtf8(const std::string& text, std::size_t offset, std::size_t& length);

}  // namespace stage
