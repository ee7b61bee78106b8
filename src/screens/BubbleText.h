#pragma once
#include <string>

#include "stage/Geometry.h"

// Sizing rules shared by the chat bubbles of the timeline and of the mail view.
namespace bubble {

/// How many bytes of text fill one line of a label of `area` in `fontFile`
/// at `fontSize`: a wide character is added until the text wraps, and the
/// bytes before the wrapping one are the answer. Measured once per font,
/// size and area; at least 3 (one wide character) when nothing wraps.
int charsPerLine(const std::string& fontFile, float fontSize, stage::Size area);

/// The horizontal scale that fits a one-line bubble to its text, from the
/// text's UTF-8 length against the line's byte capacity, with a little
/// margin; 1 or more means the bubble keeps its width.
float narrowRatio(const std::string& text, int charsPerLine);

/// Hour and minute of a 14-digit stamp as "HH : MM"; empty for a shorter one.
std::string clockText(long long stamp);

}  // namespace bubble
