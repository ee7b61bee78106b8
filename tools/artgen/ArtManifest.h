#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The placeholder-art manifest: one picture (or a family of pictures) a line,
//     name  WIDTHxHEIGHT  [#rrggbb or #rrggbbaa]  [shape]  ["caption"]
// where the name may hold {a..b} (numbers; a leading zero in a pads to its
// width) and {x,y,...} (alternatives, empty ones allowed), expanded in every
// combination. Shapes: box (default), round, circle, bubble-left,
// bubble-right, solid (a flat colour with no label), clear (fully
// transparent) and digits (a character map of 0-9 and ':' in equal cells; a
// caption of as many single-byte characters draws those in the cells instead).
// A caption in double quotes is written large across the picture (a button's
// word, a language's name). '#' starts a comment when it is the first
// character of a line.
namespace art {

struct ImageEntry {
    std::string name;
    int width = 0;
    int height = 0;
    uint32_t colour = 0x9090A0;  // 0xRRGGBB
    uint8_t alpha = 255;
    std::string shape = "box";
    std::string caption;
    int line = 0;
    int family = 0;  // place among the names its line expands to
};

struct ManifestProblem {
    int line = 0;
    std::string message;
};

struct Manifest {
    std::vector<ImageEntry> images;
    std::vector<ManifestProblem> problems;
};

/// The characters a "digits" picture holds, one equal cell each, in this order.
inline constexpr const char kDigitGlyphs[] = "0123456789:";

/// Every name a pattern stands for; empty with a message in error when the braces are malformed.
std::vector<std::string> expandName(const std::string& pattern, std::string* error);

/// Parses a manifest text. A line that cannot be read is reported and skipped;
/// a name given twice is reported once, at its second line.
Manifest parseManifest(const std::string& text);

}  // namespace art
