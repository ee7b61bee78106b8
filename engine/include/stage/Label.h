#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/TextLayout.h"

namespace stage {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

/// What a label in a box does with text taller than the box.
enum class TextOverflow {
    /// The box keeps its height; the text may run past it.
    None,
    /// The height grows or shrinks to fit the text (the width stays).
    ResizeHeight,
    /// The box keeps its height; lines that do not fit wholly inside are not drawn.
    Clamp,
};

/// Text in a TrueType font, laid out in design units (one font pixel per unit)
/// by layoutText, so line counts and sizes are the same with or without a
/// window. Drawn at the canvas's scale for sharp glyphs. Anchor (0.5, 0.5);
/// the node colour is the text colour.
///
/// Size: with a box (dimensions) the content size is the box (see
/// TextOverflow); without one it is the text's own size. Text wraps at the
/// box width, else at the maximum line width, else only at hard breaks.
///
/// The text is laid out when something first needs the result (its size,
/// lines or drawing), once per change of what the line breaks depend on: a
/// label built and then set up with several setters is laid out once.
class Label : public Node {
public:
    Label();
    /// `fontSize` in design units; a zero dimension means "free" on that axis.
    Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions = Size(),
          TextHAlign hAlign = TextHAlign::Left, TextVAlign vAlign = TextVAlign::Top);
    const char* className() const override { return "Label"; }

    /// UTF-8 text; invalid bytes are shown as U+FFFD.
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontFile(const std::string& file);
    const std::string& fontFile() const { return fontFile_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    /// Same as setColor.
    void setTextColor(Color color) { setColor(color); }

    /// The box; (0, 0) for free size.
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    /// Wrap width when there is no box width; 0 for none.
    void setMaxLineWidth(float width);
    float maxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlign hAlign, TextVAlign vAlign);
    void setHorizontalAlignment(TextHAlign align);
    void setVerticalAlignment(TextVAlign align);
    TextHAlign horizontalAlignment() const { return hAlign_; }
    TextVAlign verticalAlignment() const { return vAlign_; }
    /// Extra space between lines (negative pulls them together).
    void setLineSpacing(float spacing);
    float lineSpacing() const { return lineSpacing_; }
    /// Distance between baselines; the font's own until set.
    void setLineHeight(float height);
    float lineHeight() const;
    void setOverflow(TextOverflow overflow);
    TextOverflow overflow() const { return overflow_; }
    /// Language code for the line-breaking rules ("ja", "zh"), empty for none.
    void setLanguage(const std::string& language);

    /// Number of laid-out lines (0 for empty text).
    int lineCount() const { return static_cast<int>(lines().size()); }
    /// The laid-out lines.
    const std::vector<TextLine>& lines() const;
    /// Size of the text itself: widest line by the lines' total height.
    Size renderedSize() const;
    /// False when the font file could not be opened (the layout then uses estimated metrics).
    bool hasFont() const;

    /// How many times labels have laid out their text, all labels together
    /// (tests and benchmarks count layouts with it).
    static std::uint64_t layoutCount();

    void draw(Canvas& canvas, const DrawState& state) override;

protected:
    Size measureContentSize() const override;

private:
    // A change of text, font or wrap width makes the lines out of date; one of
    // line height, spacing, box height or overflow only the size.
    void invalidateLines();
    Font& font() const;
    float wrapWidth() const;
    float inkFit(const TextLine& line, float ratio) const;
    struct LineSpan {
        std::size_t first, end;  // bytes of the line's text
        float x;                 // where the first starts
    };
    LineSpan visibleSpan(const TextLine& line, float x, float left, float right, float unit) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    float maxLineWidth_ = 0.0f;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    float lineSpacing_ = 0.0f;
    float lineHeight_ = -1.0f;  // negative: the font's
    TextOverflow overflow_ = TextOverflow::None;
    std::string language_;
    // Resolved on demand from the settings above.
    mutable std::shared_ptr<Font> font_;
    mutable TextLayoutResult layout_;
    mutable bool linesStale_ = true;
    // Each line's stretch at the drawing scale; the pictures themselves are
    // shared and bounded by TextPictures.
    mutable std::vector<float> lineFits_;
    mutable float renderedAt_ = 0.0f;
    std::shared_ptr<Font> renderFont_;
};

/// Text drawn from a character-map picture: glyphs of equal size laid out
/// left to right, row by row, starting with `firstCharacter`. Used for
/// digits. Characters outside the map draw nothing but keep their place.
/// Anchor (0.5, 0.5).
class CharMapLabel : public Node {
public:
    CharMapLabel(const std::string& text, const std::string& charMapFile, int glyphWidth, int glyphHeight,
                 char firstCharacter);
    const char* className() const override { return "CharMapLabel"; }

    /// One glyph per byte; the content size is (bytes x glyph width, glyph height).
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    Image* image() const { return image_.get(); }

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    RefPtr<Image> image_;
    std::string text_;
    int glyphWidth_;
    int glyphHeight_;
    unsigned char first_;
};

}  // namespace stage
