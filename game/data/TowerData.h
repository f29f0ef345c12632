#pragma once
#include <vector>

#include "game/data/FloorData.h"

// One parsed tower: its floors, bottom first.
struct TowerData {
    std::vector<FloorData> floors;
};
