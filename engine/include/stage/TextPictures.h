#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "stage/Image.h"
#include "stage/Ref.h"

namespace stage {

class Font;

/// Pictures of text lines, shared by every label and bounded twice: no one
/// picture is wider or taller than kMaxSide pixels (labels render only the
/// part of a line that can show), and all of them together hold at most the
/// budget, the least recently drawn dropped first and made again when next
/// drawn. Each bound says once on the log when content exceeds it.
class TextPictures {
public:
    /// The widest or tallest text picture made.
    static constexpr int kMaxSide = 4096;
    /// The budget unless set: a few screens of text at phone resolutions.
    static constexpr std::size_t kDefaultBudget = 48u << 20;

    /// The picture of `text` (one line, no breaks) in `font`, white on clear,
    /// made on first use; null for empty text, an unloaded font, or a picture
    /// that would exceed kMaxSide. Hold the result while drawing it: the cache
    /// may drop its own reference at the next call.
    static RefPtr<Image> get(const std::shared_ptr<Font>& font, const std::string& text);

    static void setBudget(std::size_t bytes);
    static std::size_t budget();
    /// Bytes of pixels held now, and the most held at any time since the last clear.
    static std::size_t bytesHeld();
    static std::size_t peakBytesHeld();
    /// Drops every picture (those still held by a caller live on until released).
    static void clear();
};

}  // namespace stage
