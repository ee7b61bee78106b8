#pragma once
#include <cstdint>

// One buyable item of the idle-income engine: its level and three upgrades,
// kept in the stored values.
class VidiraduItem {
public:
    void init(int32_t index);
    void load();
    // One level more, saved at once.
    void buy();
    // Owns upgrade 0, 1 or 2 from now on, saved at once.
    void upgrade(int32_t which);

    int32_t index = 0;
    int32_t level = 0;
    bool upgrades[3] = {false, false, false};
};
