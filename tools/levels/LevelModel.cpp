/*
 * Converts a parsed level record into the towers, boss, lock and hidden item the solver works on,
 * and sizes the result. Build fills the towers first, because the lock's range check and the count
 * of takeable floors both read them.
 */
#include "tools/levels/LevelModel.h"

#include <limits>

#include "game/data/ObjectData.h"

namespace levels {

int LevelModel::FloorCount() const {
    int n = 0;
    for (const auto& t : towers) n += static_cast<int>(t.size());
    return n;
}

int LevelModel::OccupantCount() const {
    int n = 0;
    for (const auto& t : towers)
        for (const auto& f : t) n += static_cast<int>(f.size());
    return n;
}

// The limits are inclusive: 200 towers, 120 floors in a tower, 250 occupants on a floor and 4000
// in total still pass.
bool LevelModel::TooLargeToSolve() const {
    if (towers.size() > 200) return true;
    long total = 0;
    for (const auto& t : towers) {
        if (t.size() > 120) return true;
        for (const auto& f : t) {
            if (f.size() > 250) return true;
            total += static_cast<long>(f.size());
        }
    }
    return total > 4000;
}

LevelModel LevelModel::Build(const LevelData& level) {
    LevelModel m;
    m.target = level.target;
    const auto& parsed = level.details.towers();
    size_t enemyCount = parsed.size();
    // The last tower stands for the boss: its first occupant gives the HP, and leaving it out of
    // the towers keeps a lock from naming it.
    if (level.target == LevelTarget::DefeatGiantBoss && !parsed.empty()) {
        enemyCount = parsed.size() - 1;
        m.bossHp = parsed.back().floors.front().objects.front().qty;
    }
    for (size_t t = 0; t < enemyCount; ++t) {
        std::vector<std::vector<ObjectData>> floors;
        for (const auto& f : parsed[t].floors) floors.push_back(f.objects);
        m.towers.push_back(std::move(floors));
    }
    m.baseHp = m.RunMode() ? std::numeric_limits<int32_t>::max() : level.details.base;

    const std::string& lock = level.details.lock;
    // The text reads tower, underscore, floor, and a second underscore ends the floor number:
    // "2_3_9" locks floor 3 of tower 2. A zero in either place fails the range check and leaves no
    // lock.
    if (const auto sep = lock.find('_'); !lock.empty() && sep != std::string::npos) {
        const int t = ObjectData::ParseIntOrZero(std::string_view(lock).substr(0, sep));
        std::string_view rest = std::string_view(lock).substr(sep + 1);
        if (const auto s2 = rest.find('_'); s2 != std::string_view::npos) rest = rest.substr(0, s2);
        const int f = ObjectData::ParseIntOrZero(rest);
        if (t >= 1 && t <= static_cast<int>(m.towers.size()) && f >= 1 &&
            f <= static_cast<int>(m.towers[static_cast<size_t>(t - 1)].size())) {
            m.lockTower = t;
            m.lockFloor = f;
        }
    }

    const auto& hidden = level.details.hiddenitem;
    if (hidden.monsterRequire > 0) {
        // Only floors of enemy towers that are not their tower's last can be taken.
        long takeable = 0;
        // Towers of 3 and 2 floors give 2 + 1 = 3, so an item requiring 4 is left out.
        for (const auto& t : m.towers) takeable += static_cast<long>(t.size()) - 1;
        auto item = hidden.Parse();
        // Like the level controller, any item that parses is placed, even of a kind without a
        // rule (it then resolves with no effect); the checker reports such kinds.
        if (item && hidden.monsterRequire <= takeable) {
            m.monsterRequire = hidden.monsterRequire;
            m.hiddenItem = *item;
        }
    }
    return m;
}

}  // namespace levels
