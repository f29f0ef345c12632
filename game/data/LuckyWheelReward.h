#pragma once
#include <cstdint>
#include <string>

#include "game/data/LuckyWheelRewardType.h"

// One slot of the lucky wheel: what it shows, its reward text (a gold amount for a coin slot,
// an item id otherwise) and its weight in the draw.
struct LuckyWheelReward {
    LuckyWheelRewardType type = LuckyWheelRewardType::Coin;
    std::string value;
    int32_t rate = 0;
};
