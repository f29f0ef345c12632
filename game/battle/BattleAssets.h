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
