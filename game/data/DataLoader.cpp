/*
 * Bounds-checked access to the main and challenge level lists, either given by the caller or taken
 * from Utils. Every overload ends in one shared lookup, whose log line carries the list's name.
 */
#include "game/data/DataLoader.h"

#include "engine/core/Log.h"
#include "game/data/Utils.h"

namespace {
// The pointer leads into the vector itself: edits through it change the list, and it dangles once
// the vector reallocates. In a list of 5, positions 0 to 4 succeed; -1 and 5 give nullptr.
LevelData* At(std::vector<LevelData>& levels, int level, const char* list) {
    if (level < 0 || static_cast<size_t>(level) >= levels.size()) {
        engine::Log::Errorf("{}: no level at position {} (the list has {})", list, level,
                            levels.size());
        return nullptr;
    }
    return &levels[static_cast<size_t>(level)];
}
}  // namespace

LevelData* DataLoader::LoadData(std::vector<LevelData>& levels, int level) {
    return At(levels, level, "levelData");
}

LevelData* DataLoader::LoadDataChallenge(std::vector<LevelData>& levels, int level) {
    return At(levels, level, "levelChallengeData");
}

LevelData* DataLoader::LoadData(int level) {
    Utils* utils = Utils::Instance();
    if (!utils) {
        engine::Log::Error("levelData: no Utils to read levels from");
        return nullptr;
    }
    return LoadData(utils->levelData, level);
}

LevelData* DataLoader::LoadDataChallenge(int level) {
    Utils* utils = Utils::Instance();
    if (!utils) {
        engine::Log::Error("levelChallengeData: no Utils to read levels from");
        return nullptr;
    }
    return LoadDataChallenge(utils->levelChallengeData, level);
}
