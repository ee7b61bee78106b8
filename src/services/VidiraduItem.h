#pragma once
#include <cstdint>

// One buyable item of the idle-income engine: its level and three upgrades,
// kept in the stored values.
class VidiraduItem {
public:
    // Far beyond any level play reaches (each costs more than the last); a
    // stored level above it is damage, and costs take one step per level.
    static constexpr int32_t kMaxLevel = 10000;

    void init(int32_t index);
    void load();
    // One level more (up to kMaxLevel), saved at once.
    void buy();
    // Owns upgrade 0, 1 or 2 from now on, saved at once.
    void upgrade(int32_t which);

    int32_t index = 0;
    int32_t level = 0;
    bool upgrades[3] = {false, false, false};
};
