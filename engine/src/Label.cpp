#include "stage/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "stage/Canvas.h"
#include "stage/Log.h"

namespace stage {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    relayout();
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
             TextHAlign hAlign, TextVAlign vAlign)
    : text_(sanitizeUtf8(text)),
      fontFile_(fontFile),
      fontSize_(fontSize),
      dimensions_(dimensions),
      hAlign_(hAlign),
      vAlign_(vAlign) {
    setAnchorPoint({0.5f, 0.5f});
    relayout();
}

void Label::setString(const std::string& text) {
    std::string clean = sanitizeUtf8(text);
    if (clean == text_) return;
    text_ = std::move(clean);
    relayout();
}

void Label::setFontFile(const std::string& file) {
    if (file == fontFile_) return;
    fontFile_ = file;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setAlignment(TextHAlign hAlign, TextVAlign vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
}

void Label::setHorizontalAlignment(TextHAlign align) { hAlign_ = align; }
void Label::setVerticalAlignment(TextVAlign align) { vAlign_ = align; }

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::lineHeight() const {
    if (lineHeight_ >= 0.0f) return lineHeight_;
    return font_ ? static_cast<float>(font_->lineHeight()) : 0.0f;
}

void Label::setOverflow(TextOverflow overflow) {
    overflow_ = overflow;
    relayout();
}

void Label::setLanguage(const std::string& language) {
    language_ = language;
    relayout();
}

bool Label::hasFont() const { return font_ && font_->isLoaded(); }

float Label::wrapWidth() const { return dimensions_.width > 0.0f ? dimensions_.width : maxLineWidth_; }

void Label::relayout() {
    font_ = Font::get(fontFile_, static_cast<int>(std::lround(fontSize_)));
    layout_ = layoutText(text_, *font_, wrapWidth(), language_.empty() ? nullptr : language_.c_str());
    std::size_t n = layout_.lines.size();
    float height = n == 0 ? 0.0f : n * lineHeight() + (n - 1) * lineSpacing_;
    rendered_ = Size(layout_.width, std::max(0.0f, height));
    Size size = rendered_;
    if (dimensions_.width > 0.0f) size.width = dimensions_.width;
    if (dimensions_.height > 0.0f && overflow_ != TextOverflow::ResizeHeight) size.height = dimensions_.height;
    setContentSize(size);
    lineImages_.clear();
    renderedAt_ = 0.0f;
}

void Label::draw(Canvas& canvas, const DrawState& state) {
    if (layout_.lines.empty() || !font_->isLoaded()) return;
    float scale = canvas.scale();
    if (scale != renderedAt_) {
        // Glyphs are rendered at the output's pixel size; only their placement
        // comes from the layout, so sharpness never changes the line breaks.
        renderFont_ = Font::get(fontFile_, static_cast<int>(std::lround(font_->pixelSize() * scale)));
        lineImages_.clear();
        for (const TextLine& line : layout_.lines) {
            Image* image = nullptr;
            if (!line.text.empty() && renderFont_->isLoaded()) {
                SDL_Surface* surface = TTF_RenderUTF8_Blended(renderFont_->handle(), line.text.c_str(),
                                                              SDL_Color{255, 255, 255, 255});
                if (surface) image = Image::fromSurface(surface, "text");
            }
            lineImages_.emplace_back(image);
        }
        renderedAt_ = scale;
    }
    float ratio = static_cast<float>(renderFont_->pixelSize()) / static_cast<float>(font_->pixelSize());
    Size box = contentSize();
    float top;
    switch (vAlign_) {
        case TextVAlign::Top: top = box.height; break;
        case TextVAlign::Center: top = (box.height + rendered_.height) * 0.5f; break;
        default: top = rendered_.height; break;
    }
    float pitch = lineHeight() + lineSpacing_;
    float fontLine = static_cast<float>(font_->lineHeight());
    for (std::size_t k = 0; k < layout_.lines.size(); ++k) {
        Image* image = lineImages_[k].get();
        if (!image) continue;
        const TextLine& line = layout_.lines[k];
        float x = 0.0f;
        if (hAlign_ == TextHAlign::Center) x = (box.width - line.width) * 0.5f;
        else if (hAlign_ == TextHAlign::Right) x = box.width - line.width;
        // Glyph advances round differently at each pixel size; stretching the
        // line by the small difference keeps the ink where the layout put it.
        float renderedWidth = 0.0f;
        std::size_t inked = line.text.find_last_not_of(" \t");
        inked = inked == std::string::npos ? 0 : inked + 1;
        for (std::size_t i = 0; i < inked;) {
            std::size_t n;
            renderedWidth += renderFont_->advance(decodeUtf8(line.text, i, n));
            i += n;
        }
        float fit = renderedWidth > 0.0f && line.width > 0.0f ? line.width * ratio / renderedWidth : 1.0f;
        float w = image->width() / ratio * fit, h = image->height() / ratio;
        // A raised line height puts the extra space evenly above and below the glyphs.
        float lineTop = top - k * pitch - (lineHeight() - fontLine) * 0.5f;
        if (overflow_ == TextOverflow::Clamp && (k + 1) * pitch - lineSpacing_ > box.height + 0.5f) break;
        Rect local(x, lineTop - h, w, h);
        canvas.drawImage(*image, Rect(0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())),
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
    setContentSize(Size(static_cast<float>(text_.size() * glyphWidth_), static_cast<float>(glyphHeight_)));
}

void CharMapLabel::draw(Canvas& canvas, const DrawState& state) {
    if (!image_ || glyphWidth_ <= 0 || glyphHeight_ <= 0) return;
    int perRow = image_->width() / glyphWidth_;
    int rows = image_->height() / glyphHeight_;
    if (perRow <= 0 || rows <= 0) return;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int index = static_cast<int>(static_cast<unsigned char>(text_[i])) - first_;
        if (index < 0 || index >= perRow * rows) continue;
        Rect source(static_cast<float>((index % perRow) * glyphWidth_), static_cast<float>((index / perRow) * glyphHeight_),
                    static_cast<float>(glyphWidth_), static_cast<float>(glyphHeight_));
        Rect local(static_cast<float>(i * glyphWidth_), 0, static_cast<float>(glyphWidth_),
                   static_cast<float>(glyphHeight_));
        canvas.drawImage(*image_, source, state.toWorld.apply(local), state.color, state.opacity);
    }
}

}  // namespace stage
