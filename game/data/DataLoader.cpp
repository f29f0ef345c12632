#include "game/data/DataLoader.h"

#include "engine/core/Log.h"

namespace {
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
