/*
 * Works out the talk list's layout by plain arithmetic. Contact ranks become rows that skip the
 * placeholders, and the slot tests compare the scroll offset with row heights to decide when an ad
 * shows. The functions keep no state, so they can be called in any order.
 */
#include "screens/TalkListLayout.h"

#include <algorithm>
#include <numeric>

namespace talklist {

int placeholderCount(int contacts) {
    if (contacts < 4) return 1;
    if (contacts < 7) return 2;
    return 3;
}

bool isPlaceholderRow(int row) { return row == 1 || row == 5 || row == 9; }

int contactRow(int rank, bool offerShown) {
    // Each test uses the row as already shifted, so the order must stay ascending: rank 4 without
    // an offer goes 4, 5, 6, passing rows 1 and 5.
    int row = rank + (offerShown ? 1 : 0);
    if (row > 0) ++row;
    if (row > 4) ++row;
    if (row > 8) ++row;
    return row;
}

std::array<int, kSlots> ranksByTime(const std::array<int64_t, kSlots>& times) {
    std::array<int, kSlots> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&times](int a, int b) { return times[a] > times[b]; });
    std::array<int, kSlots> rank{};
    // Inverts the order: if the first three times are 5, 9, 7 and the rest 0, order starts 1, 2, 0
    // and the ranks start 2, 0, 1.
    for (int place = 0; place < kSlots; ++place) rank[order[place]] = place;
    return rank;
}

std::string cutPreview(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

namespace {

// Rows that fit between the header and the tab bar, less one.
float rowsBelowHeader(float safeTop) { return (safeTop - 185.0f - 85.0f) / kRowHeight - 1.0f; }

int wholeRemainder(float viewHeight) { return static_cast<int>(viewHeight) % static_cast<int>(kRowHeight); }

}  // namespace

bool slot0Visible(const SlotGeometry& g) { return g.scrolled < kRowHeight; }

bool slot1Visible(const SlotGeometry& g) {
    const float lower = rowsBelowHeader(g.safeTop) < 5.0f ? kRowHeight - wholeRemainder(g.viewHeight) : -1.0f;
    return g.scrolled >= lower && g.scrolled < 5.0f * kRowHeight;
}

bool slot2Visible(const SlotGeometry& g) {
    const int whole = static_cast<int>(g.viewHeight);
    const int row = static_cast<int>(kRowHeight);
    // The second branch is ten rows minus the whole view height: 800 gives 1180 - 708 - 92 = 380,
    // where row 9 is fully in view.
    const float bound =
        rowsBelowHeader(g.safeTop) < 5.0f
            ? 5.0f * kRowHeight - static_cast<float>(whole % row)
            : 10.0f * kRowHeight - kRowHeight * static_cast<float>(whole / row) - static_cast<float>(whole % row);
    return g.scrolled >= bound;
}

}  // namespace talklist
