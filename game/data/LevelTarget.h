#pragma once
#include <cstdint>

// The goal of a level. Documents carry the integer codes; a code outside this list still fits
// the type (the level checker reports it).
enum class LevelTarget : int32_t {
    KillAllEnemies = 1,
    DefeatGiantBoss = 2,
    FindTreasure = 3,
    RewardTreasure = 31,
    RescueGirl = 4,
    SeduceGirl = 5,
};

// True for the codes above.
constexpr bool IsKnownLevelTarget(int32_t code) {
    switch (code) {
        case 1: case 2: case 3: case 31: case 4: case 5: return true;
        default: return false;
    }
}
