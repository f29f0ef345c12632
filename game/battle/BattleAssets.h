#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "game/data/WeaponType.h"

namespace engine {
class FigureData;
class GameObject;
}  // namespace engine

// Where the battle finds its figure data and effect templates. The scene (or a test) fills
// the tables; an empty table falls back to the figure library's files of the usual names:
// "enemy_0".. for monsters, "hero_none", "hero_gun", "hero_axe" for the hero and the weapon
// pick-ups, "trap", "key", "hostage", "treasure".
class BattleAssets {
public:
    static std::vector<const engine::FigureData*> enemies;
    static const engine::FigureData* heroByWeapon[3];
    static const engine::FigureData* trap;
    static const engine::FigureData* key;
    static const engine::FigureData* hostage;
    static const engine::FigureData* treasure;
    static engine::Handle<engine::GameObject> hitTemplate;

    static const engine::FigureData* RandomEnemy();
    // A random monster of the block's own company: kBlockCompany neighbours of the enemy list,
    // the window moving on by kBlockStep figures a block, so later blocks meet other monsters.
    static constexpr int kBlockCompany = 5;
    static constexpr int kBlockStep = 4;
    static const engine::FigureData* RandomEnemyOfBlock(int block);
    // Entry index of the enemy list (wrapped into it); null when there is none.
    static const engine::FigureData* Enemy(int index);
    static int EnemyCount();
    static const engine::FigureData* Weapon(WeaponType type);
    static const engine::FigureData* Trap();
    static const engine::FigureData* Key();
    static const engine::FigureData* Hostage();
    static const engine::FigureData* Treasure();
    static engine::GameObject* HitTemplate();
    // Fills every empty table from the figure library.
    static void LoadDefaults();
    static void Reset();
};
