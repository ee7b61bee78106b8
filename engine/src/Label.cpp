/*
 * Draws text in two ways: Label lays out a string with a TTF font, and CharMapLabel cuts
 * fixed-size cells from one image. In Label, a change of text, font, language or wrap width marks
 * the lines stale, and lines() lays them out again when next asked. Measuring and drawing both go
 * through lines(), so they share one layout. draw() keeps a second font at the output's pixel size
 * and one stretch factor per line, and makes pictures only of the part of a line that can show.
 */
#include "stage/Label.h"

#include <limits>

#include "stage/TextPictures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "stage/Canvas.h"
#include "stage/Log.h"

namespace stage {

namespace {
// Shared by all labels and raised only in lines(), so it shows whether a change really caused a
// new layout.
std::uint64_t layouts = 0;
}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    invalidateLines();
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
             TextHAlign hAlign, TextVAlign vAlign)
    : text_(sanitizeUtf8(text)),
      fontFile_(fontFile),
      fontSize_(fontSize),
      dimensions_(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)),
      hAlign_(hAlign),
      vAlign_(vAlign) {
    setAnchorPoint({0.5f, 0.5f});
    invalidateLines();
}

std::uint64_t Label::layoutCount() { return layouts; }

void Label::invalidateLines() {
    linesStale_ = true;
    markContentSizeStale();
}

void Label::setString(const std::string& text) {
    std::string clean = sanitizeUtf8(text);
    // The comparison comes after cleaning because text_ holds the cleaned form; raw input with bad
    // bytes would differ each time and force a new layout.
    if (clean == text_) return;
    text_ = std::move(clean);
    invalidateLines();
}

void Label::setFontFile(const std::string& file) {
    if (file == fontFile_) return;
    fontFile_ = file;
    font_.reset();
    invalidateLines();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    font_.reset();
    invalidateLines();
}

void Label::setDimensions(Size dimensions) {
    const float wrap = wrapWidth();
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    // Only a new wrap width moves the line breaks. Going from 200x50 to 200x80 keeps the lines and
    // just has the size measured again.
    if (wrapWidth() != wrap) invalidateLines();
    else markContentSizeStale();
}

void Label::setMaxLineWidth(float width) {
    const float wrap = wrapWidth();
    maxLineWidth_ = std::max(0.0f, width);
    // While dimensions_ has a width, wrapWidth() ignores this limit, so the layout is kept.
    if (wrapWidth() != wrap) invalidateLines();
}

// Alignment is read only in draw(), so neither the lines nor the size go stale.
void Label::setAlignment(TextHAlign hAlign, TextVAlign vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
}

void Label::setHorizontalAlignment(TextHAlign align) { hAlign_ = align; }
void Label::setVerticalAlignment(TextVAlign align) { vAlign_ = align; }

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    markContentSizeStale();
}

void Label::setLineHeight(float height) {
    // A height of 0 counts as set: lineHeight() turns to the font only while the field is
    // negative.
    lineHeight_ = std::max(0.0f, height);
    markContentSizeStale();
}

Font& Label::font() const {
    // Fetched on first use and kept until the file or size changes. Sizes round to whole pixels,
    // so 17.5 loads 18.
    if (!font_) font_ = Font::get(fontFile_, static_cast<int>(std::lround(fontSize_)));
    return *font_;
}

float Label::lineHeight() const {
    if (lineHeight_ >= 0.0f) return lineHeight_;
    return static_cast<float>(font().lineHeight());
}

void Label::setOverflow(TextOverflow overflow) {
    overflow_ = overflow;
    markContentSizeStale();
}

void Label::setLanguage(const std::string& language) {
    if (language == language_) return;
    language_ = language;
    invalidateLines();
}

bool Label::hasFont() const { return font().isLoaded(); }

float Label::wrapWidth() const { return dimensions_.width > 0.0f ? dimensions_.width : maxLineWidth_; }

const std::vector<TextLine>& Label::lines() const {
    if (linesStale_) {
        layout_ = layoutText(text_, font(), wrapWidth(), language_.empty() ? nullptr : language_.c_str());
        ++layouts;
        linesStale_ = false;
        lineFits_.clear();
        // Zero makes draw() see a new scale and refill lineFits_, which it indexes by line and
        // which must match the new layout.
        renderedAt_ = 0.0f;
    }
    return layout_.lines;
}

Size Label::renderedSize() const {
    const std::size_t n = lines().size();
    // Spacing counts only between lines: three lines of 20 with spacing 4 give 3 * 20 + 2 * 4 =
    // 68. The test for zero keeps the unsigned n - 1 from wrapping round.
    const float height = n == 0 ? 0.0f : n * lineHeight() + (n - 1) * lineSpacing_;
    return Size(layout_.width, std::max(0.0f, height));
}

Size Label::measureContentSize() const {
    Size size = renderedSize();
    if (dimensions_.width > 0.0f) size.width = dimensions_.width;
    // With ResizeHeight the text sets the height, even when a fixed one was given.
    if (dimensions_.height > 0.0f && overflow_ != TextOverflow::ResizeHeight) size.height = dimensions_.height;
    return size;
}

// Glyph advances round differently at each pixel size; stretching a line by
// the small difference keeps the ink where the layout put it.
float Label::inkFit(const TextLine& line, float ratio) const {
    float renderedWidth = 0.0f;
    std::size_t inked = line.text.find_last_not_of(" \t");
    inked = inked == std::string::npos ? 0 : inked + 1;
    for (std::size_t i = 0; i < inked;) {
        std::size_t n;
        renderedWidth += renderFont_->advance(decodeUtf8(line.text, i, n));
        i += n;
    }
    // A line laid out 100 wide at ratio 2 should cover 200 pixels; if its glyphs add up to 198,
    // the fit is about 1.01. A line of blanks has no ink and gets 1.
    return renderedWidth > 0.0f && line.width > 0.0f ? line.width * ratio / renderedWidth : 1.0f;
}

// The part of a line that can show, from `left` to `right` in the label's
// units: the characters it covers, at most TextPictures::kMaxSide pixels of
// them, and where the first one starts. A line that shows whole is its text.
Label::LineSpan Label::visibleSpan(const TextLine& line, float x, float left, float right, float unit) const {
    const float maxWidth = static_cast<float>(TextPictures::kMaxSide) * unit;
    if (left <= x && right >= x + line.width && line.width <= maxWidth) return {0, line.text.size(), x};
    // `first` at the text's end means no visible character found yet; if that never changes, the
    // span is empty and draw() skips the line.
    LineSpan span{line.text.size(), line.text.size(), x};
    float at = x;
    for (std::size_t i = 0; i < line.text.size();) {
        std::size_t n;
        const float advance = renderFont_->advance(decodeUtf8(line.text, i, n)) * unit;
        if (span.first == line.text.size()) {
            if (at + advance > left) {
                span.first = i;
                span.x = at;
            }
        }
        // Offsets are in bytes but move by whole characters. With advances of 10 from x = 0, left
        // 25 and right 45, the span holds characters 2 to 4 and starts at 20.
        if (span.first != line.text.size() && (at >= right || at + advance - span.x > maxWidth)) {
            span.end = i;
            return span;
        }
        at += advance;
        i += n;
    }
    return span;
}

void Label::draw(Canvas& canvas, const DrawState& state) {
    if (lines().empty() || !font().isLoaded()) return;
    const Font& base = font();
    float scale = canvas.scale();
    if (scale != renderedAt_) {
        // Glyphs are rendered at the output's pixel size; only their placement
        // comes from the layout, so sharpness never changes the line breaks.
        renderFont_ = Font::get(fontFile_, static_cast<int>(std::lround(base.pixelSize() * scale)));
        const float ratio = static_cast<float>(renderFont_->pixelSize()) / static_cast<float>(base.pixelSize());
        lineFits_.clear();
        lineFits_.reserve(layout_.lines.size());
        for (const TextLine& line : layout_.lines) lineFits_.push_back(inkFit(line, ratio));
        renderedAt_ = scale;
    }
    if (!renderFont_->isLoaded()) return;
    // Taken from the rounded size, not from the scale: 15 at scale 1.5 renders at 23, so the ratio
    // is 23 / 15.
    float ratio = static_cast<float>(renderFont_->pixelSize()) / static_cast<float>(base.pixelSize());
    Size box = contentSize();
    float top;
    const float textHeight = renderedSize().height;
    // y grows upward and `top` is the text's upper edge. Centering 40 units of text in a box of
    // 100 gives 70, so the text runs from 70 down to 30.
    switch (vAlign_) {
        case TextVAlign::Top: top = box.height; break;
        case TextVAlign::Center: top = (box.height + textHeight) * 0.5f; break;
        default: top = textHeight; break;
    }
    float pitch = lineHeight() + lineSpacing_;
    float fontLine = static_cast<float>(base.lineHeight());
    float glyphHeight = static_cast<float>(TTF_FontHeight(renderFont_->handle())) / ratio;
    // What of the label's x axis reaches the output: pictures are made only
    // of that, and of the box when there is one, never of a whole long line.
    const float originX = canvas.toPixels(state.toWorld.apply(Vec2(0.0f, 0.0f))).x;
    const float pixelsPerUnit = canvas.toPixels(state.toWorld.apply(Vec2(1.0f, 0.0f))).x - originX;
    float left = -std::numeric_limits<float>::infinity(), right = std::numeric_limits<float>::infinity();
    // Turns the output's pixel range into label units. An origin at -300 with 2 pixels per unit
    // and an output 800 wide gives 150 to 550. Without a positive step along x the limits stay
    // infinite.
    if (pixelsPerUnit > 0.0f) {
        left = -originX / pixelsPerUnit;
        right = (static_cast<float>(canvas.pixelWidth()) - originX) / pixelsPerUnit;
    }
    if (dimensions_.width > 0.0f) {
        left = std::max(left, 0.0f);
        right = std::min(right, box.width);
    }
    for (std::size_t k = 0; k < layout_.lines.size(); ++k) {
        const TextLine& line = layout_.lines[k];
        // Stops at the first line whose bottom leaves the box, with half a unit allowed for
        // rounding. Lines of 20 with spacing 4 in a box of 44 show two: the second ends at 44, the
        // third at 68.
        if (overflow_ == TextOverflow::Clamp && (k + 1) * pitch - lineSpacing_ > box.height + 0.5f) break;
        if (line.text.empty()) continue;
        float x = 0.0f;
        if (hAlign_ == TextHAlign::Center) x = (box.width - line.width) * 0.5f;
        else if (hAlign_ == TextHAlign::Right) x = box.width - line.width;
        // A raised line height puts the extra space evenly above and below the glyphs.
        float lineTop = top - k * pitch - (lineHeight() - fontLine) * 0.5f;
        if (!canvas.isVisible(state.toWorld.apply(Rect(x, lineTop - glyphHeight, line.width, glyphHeight)))) continue;
        const float fit = lineFits_[k];
        const LineSpan span = visibleSpan(line, x, left, right, fit / ratio);
        if (span.first >= span.end) continue;
        RefPtr<Image> picture = TextPictures::get(
            renderFont_, span.first == 0 && span.end == line.text.size() ? line.text
                                                                          : line.text.substr(span.first, span.end - span.first));
        if (!picture) continue;
        // Dividing by the ratio turns pixels back into label units; the fit stretches the width
        // only.
        float w = picture->width() / ratio * fit, h = picture->height() / ratio;
        Rect local(span.x, lineTop - h, w, h);
        canvas.drawImage(*picture, Rect(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())),
                         state.toWorld.apply(local), state.color, state.opacity);
    }
}

CharMapLabel::CharMapLabel(const std::string& text, const std::string& charMapFile, int glyphWidth,
                           int glyphHeight, char firstCharacter)
    : image_(ImageCache::get(charMapFile)),
      glyphWidth_(std::max(0, glyphWidth)),
      glyphHeight_(std::max(0, glyphHeight)),
      first_(static_cast<unsigned char>(firstCharacter)) {
    setAnchorPoint({0.5f, 0.5f});
    setString(text);
}

void CharMapLabel::setString(const std::string& text) {
    text_ = text;
    // Each byte takes one cell, so a multi-byte UTF-8 character counts as several.
    setContentSize(Size(static_cast<float>(text_.size() * glyphWidth_), static_cast<float>(glyphHeight_)));
}

void CharMapLabel::draw(Canvas& canvas, const DrawState& state) {
    if (!image_ || glyphWidth_ <= 0 || glyphHeight_ <= 0) return;
    int perRow = image_->width() / glyphWidth_;
    // Integer division leaves out partial cells at the image's right and bottom edges.
    int rows = image_->height() / glyphHeight_;
    if (perRow <= 0 || rows <= 0) return;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int index = static_cast<int>(static_cast<unsigned char>(text_[i])) - first_;
        // Characters outside the map draw nothing but keep their cell, since the position comes
        // from i. With four cells per row, index 6 is column 2 of row 1.
        if (index < 0 || index >= perRow * rows) continue;
        Rect source(static_cast<float>((index % perRow) * glyphWidth_), static_cast<float>((index / perRow) * glyphHeight_),
                    static_cast<float>(glyphWidth_), static_cast<float>(glyphHeight_));
        Rect local(static_cast<float>(i * glyphWidth_), 0, static_cast<float>(glyphWidth_),
                   static_cast<float>(glyphHeight_));
        canvas.drawImage(*image_, source, state.toWorld.apply(local), state.color, state.opacity);
    }
}

}  // namespace stage
