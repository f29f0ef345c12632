#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/LevelData.h"

namespace levels {

// A level as the battle builds it: the enemy towers (the hero's tower is index 0, so enemy
// tower t is towers[t - 1]), the giant boss, the locked floor and the hidden item. Pieces the
// game would ignore as invalid (a lock naming no floor, a hidden item that does not parse)
// are left out here too; the checker reports them.
struct LevelModel {
    LevelTarget target = LevelTarget::KillAllEnemies;
    int32_t baseHp = 0;
    std::vector<std::vector<std::vector<ObjectData>>> towers;  // tower → floor → occupants
    std::optional<int32_t> bossHp;
    int lockTower = 0;  // enemy tower number (1-based); 0 = no locked floor
    int lockFloor = 0;  // floor number (1-based) within that tower, as built
    int32_t monsterRequire = 0;
    std::optional<ObjectData> hiddenItem;  // set only when it parses and can ever be placed
    // Only drops a player can make while the view follows the towers under attack: the hidden
    // item is taken only while it lies on the hero's current tower (once the view has moved on,
    // a hero sent back for it stands off screen where nobody can pick him up again). False
    // allows every drop the rules allow, seen or not.
    bool heroStaysInView = true;

    bool RunMode() const {
        return target == LevelTarget::RewardTreasure || target == LevelTarget::SeduceGirl;
    }
    int FloorCount() const;
    // Beyond what the solver's compact state can hold (far beyond any playable level).
    bool TooLargeToSolve() const;
    int OccupantCount() const;

    static LevelModel Build(const LevelData& level);
};

}  // namespace levels
