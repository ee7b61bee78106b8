#pragma once

// How answers move a contact's affection and how a story ends, shared by the
// engine, the screens that show endings and the tools that play stories.
namespace conversation {

constexpr int kStartAffection = 50;
/// A story that ends with at least this much affection ends well.
constexpr int kGoodEndingAffection = 80;

// The script answer indexes of every message, fixed by the text files.
constexpr int kRaisingAnswer = 0;
constexpr int kLoweringAnswer = 1;
constexpr int kNeutralAnswer = 2;

inline bool isGoodEnding(int affection) { return affection >= kGoodEndingAffection; }

}  // namespace conversation
