#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/HiddenItemLevelData.h"
#include "game/data/ObjectData.h"
#include "game/data/TowerData.h"

// The content of a level: the document fields as written, and their parsed form, built once.
class LevelDetailData {
public:
    // Document fields.
    int32_t base = 0;
    std::string baseitem;
    std::string lock;
    HiddenItemLevelData hiddenitem;
    std::vector<std::vector<std::string>> tower;

    // Set by the first GenerateTower; the parsed lists below are then final.
    mutable bool generated = false;

    // Parses tower and baseitem on the first call; later calls do nothing. Empty spots,
    // floors and towers vanish.
    void GenerateTower() const;

    // The parsed lists (parsed on first use). Shared by every reader: read only.
    const std::vector<TowerData>& towers() const;
    const std::vector<ObjectData>& baseItems() const;

    // One floor string "k_q,k_q,..." to its kept occupants (kind 0 dropped).
    static FloorData ParseFloor(std::string_view floor);

private:
    // The parse cache; filled lazily by const readers, so mutable.
    mutable std::vector<TowerData> _towers;
    mutable std::vector<ObjectData> _baseItems;
};
