#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The rules of the talk list that need no nodes: which list row each contact
// and native-ad placeholder takes, the order by latest activity, the preview
// cut, and when each native-ad slot shows for a scroll position.
namespace talklist {

inline constexpr int kSlots = 10;
inline constexpr float kRowHeight = 118.0f;
inline constexpr std::size_t kPreviewBytes = 96;

// Placeholder rows for native ads: 1 under 4 contacts, 2 up to 6, 3 from 7.
int placeholderCount(int contacts);
// Rows 1, 5 and 9 hold the placeholders.
bool isPlaceholderRow(int row);
// The list row of the contact ranked `rank` (0 most recent), stepping over
// the placeholder rows and, when shown, the offer row at the top.
int contactRow(int rank, bool offerShown);

// Each position's place in the order by time, largest first; equal times keep
// the lower position first.
std::array<int, kSlots> ranksByTime(const std::array<int64_t, kSlots>& times);

// At most `limit` bytes of UTF-8 text followed by "..." when it is longer; the
// cut falls on a character boundary so no character is split.
std::string cutPreview(const std::string& text, std::size_t limit = kPreviewBytes);

// Native-ad slots over the placeholders, for a list whose view is
// `viewHeight` high, scrolled `scrolled` units down from its top, on a screen
// whose safe top is `safeTop`.
struct SlotGeometry {
    float viewHeight = 0.0f;
    float scrolled = 0.0f;
    float safeTop = 0.0f;
};
bool slot0Visible(const SlotGeometry& g);
bool slot1Visible(const SlotGeometry& g);
bool slot2Visible(const SlotGeometry& g);

}  // namespace talklist
