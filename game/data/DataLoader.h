#pragma once
#include <vector>

#include "game/data/LevelData.h"

// Finds a level record by its position in its list. Position 0 of the main list is the
// built-in introductory level. A position outside the list gives nullptr and an error log
// line; the caller decides what follows.
class DataLoader {
public:
    // From the catalogues of Utils (nullptr, logged, when there is no Utils yet).
    static LevelData* LoadData(int level);
    static LevelData* LoadDataChallenge(int level);
    // From a given list.
    static LevelData* LoadData(std::vector<LevelData>& levels, int level);
    static LevelData* LoadDataChallenge(std::vector<LevelData>& levels, int level);
};
