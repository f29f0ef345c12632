#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/ObjectData.h"

// The occupant that appears on the hero's tower when exactly monsterRequire floors have been
// taken in the level. monsterRequire 0 or less: never.
class HiddenItemLevelData {
public:
    std::string item;
    int32_t monsterRequire = 0;

    // Strict reading of "kind_quantity": both pieces must be integers. Empty when they are not.
    std::optional<ObjectData> Parse() const;
    bool IsPlaced() const { return monsterRequire > 0; }

    // The two halves of item; 0 when item does not parse (Parse() tells the two apart).
    int32_t type() const;
    int32_t qty() const;
};
