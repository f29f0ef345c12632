#pragma once
#include <vector>

#include "game/data/ObjectData.h"

// One parsed floor: its occupants in meeting order (the first written entry first).
struct FloorData {
    std::vector<ObjectData> objects;
};
