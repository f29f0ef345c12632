#pragma once
#include <string>

#include "game/data/LevelObjectType.h"

// The icon of an occupant kind: a sprite-library name.
struct ObjectTypeSprite {
    LevelObjectType type = LevelObjectType::None;
    std::string sprite;
};
