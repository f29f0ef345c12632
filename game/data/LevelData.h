#pragma once
#include <cstdint>
#include <string>

#include "game/data/LevelDetailData.h"
#include "game/data/LevelTarget.h"

// One level record. `level` is the author's number; the game finds a record by its position.
class LevelData {
public:
    int32_t level = 0;
    LevelTarget target = static_cast<LevelTarget>(0);  // 0 when the document has none
    LevelDetailData details;
    int32_t reward = 0;  // gold shown for a challenge level; absent in main levels
    // Why the record cannot be played (over a document bound, a refused or negative starting
    // HP); empty when it can. Not a document member: the reader sets it.
    std::string unusable;
};
