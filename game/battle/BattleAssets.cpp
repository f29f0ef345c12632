/*
 * Looks up battle figures and the hit effect in two layers. Each getter prefers what a live Utils
 * instance supplies and falls back to the static tables here, which LoadDefaults fills from the
 * figure library. The fallback is decided anew at each call, so results can change as Utils comes
 * and goes, and a getter may return null when neither layer has an entry.
 */
#include "game/battle/BattleAssets.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/scene/GameObject.h"
#include "game/data/Utils.h"

std::vector<const engine::FigureData*> BattleAssets::enemies;
const engine::FigureData* BattleAssets::heroByWeapon[3] = {nullptr, nullptr, nullptr};
const engine::FigureData* BattleAssets::trap = nullptr;
const engine::FigureData* BattleAssets::key = nullptr;
const engine::FigureData* BattleAssets::hostage = nullptr;
const engine::FigureData* BattleAssets::treasure = nullptr;
engine::Handle<engine::GameObject> BattleAssets::hitTemplate;

namespace {
const engine::FigureData* Lib(const char* name) { return engine::FigureLibrary::Get(name); }
}  // namespace

void BattleAssets::LoadDefaults() {
    // Filling only what is empty keeps entries set earlier, so the call can be repeated.
    if (enemies.empty()) {
        for (int i = 0; i < 16; ++i) {
            std::string name = fmt::format("enemy_{}", i);
            bool present = false;
            for (auto& n : engine::FigureLibrary::AvailableNames()) present = present || n == name;
            // The scan ends at the first missing name: with enemy_0, enemy_1 and enemy_3 present,
            // only the first two are loaded. At most 16 are tried.
            if (!present) break;
            if (auto* d = Lib(name.c_str())) enemies.push_back(d);
        }
    }
    // Weapon indexes heroByWeapon with the numeric WeaponType, so this order has to follow that
    // enum's values.
    const char* heroes[3] = {"hero_none", "hero_gun", "hero_axe"};
    for (int i = 0; i < 3; ++i)
        if (!heroByWeapon[i]) heroByWeapon[i] = Lib(heroes[i]);
    if (!trap) trap = Lib("trap");
    if (!key) key = Lib("key");
    if (!hostage) hostage = Lib("hostage");
    if (!treasure) treasure = Lib("treasure");
}

void BattleAssets::Reset() {
    enemies.clear();
    heroByWeapon[0] = heroByWeapon[1] = heroByWeapon[2] = nullptr;
    trap = key = hostage = treasure = nullptr;
    hitTemplate.Reset();
}

namespace {
Utils* U() { return Utils::HasInstance() ? Utils::Instance() : nullptr; }
}  // namespace

const engine::FigureData* BattleAssets::RandomEnemy() {
    if (Utils* u = U(); u && !u->enemySkeletonDataAssets.empty()) return u->GetRandomEnemySkeletonDataAsset();
    if (enemies.empty()) return nullptr;
    return enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))];
}

const engine::FigureData* BattleAssets::RandomEnemyOfBlock(int block) {
    const int n = EnemyCount();
    // With five monsters or fewer a window would cover the whole list anyway, and this also keeps
    // n = 0 away from the modulo below.
    if (n <= kBlockCompany) return RandomEnemy();
    // With n = 12, block 0 starts at 0, block 1 at 4, block 2 at 8, and block 3 at 12 % 12 = 0
    // again. Negative blocks count as block 0.
    const int first = static_cast<int>((static_cast<long>(std::max(0, block)) * kBlockStep) % n);
    // The window may run past the end of the list; Enemy wraps it, so with n = 7 block 1 draws
    // from 4, 5, 6, 0 and 1.
    return Enemy(first + engine::Random::Range(0, kBlockCompany));
}

const engine::FigureData* BattleAssets::Enemy(int index) {
    if (Utils* u = U(); u && !u->enemySkeletonDataAssets.empty()) {
        int n = static_cast<int>(u->enemySkeletonDataAssets.size());
        // C++ keeps the sign in %, so n is added before the second modulo: for n = 16, index -1
        // gives -1, then 15.
        return u->enemySkeletonDataAssets[static_cast<size_t>(((index % n) + n) % n)];
    }
    if (enemies.empty()) return nullptr;
    int n = static_cast<int>(enemies.size());
    return enemies[static_cast<size_t>(((index % n) + n) % n)];
}

// Must choose its list by the same test as Enemy, since RandomEnemyOfBlock uses this count to
// compute indices for it.
int BattleAssets::EnemyCount() {
    if (Utils* u = U(); u && !u->enemySkeletonDataAssets.empty()) return static_cast<int>(u->enemySkeletonDataAssets.size());
    return static_cast<int>(enemies.size());
}

const engine::FigureData* BattleAssets::Weapon(WeaponType type) {
    // A null from Utils is not final: the lookup goes on to the static table, and a type outside 0
    // to 2 yields null.
    if (Utils* u = U())
        if (const engine::FigureData* d = u->GetWeaponSkeletonDataAssetByType(type)) return d;
    int i = static_cast<int>(type);
    if (i < 0 || i > 2) return nullptr;
    return heroByWeapon[i];
}

const engine::FigureData* BattleAssets::Trap() { return U() && U()->skeDataTrap ? U()->skeDataTrap : trap; }
const engine::FigureData* BattleAssets::Key() { return U() && U()->skeDataKey ? U()->skeDataKey : key; }
const engine::FigureData* BattleAssets::Hostage() { return U() && U()->skeDataHostage ? U()->skeDataHostage : hostage; }
const engine::FigureData* BattleAssets::Treasure() {
    return U() && U()->skeDataTreasure ? U()->skeDataTreasure : treasure;
}
engine::GameObject* BattleAssets::HitTemplate() {
    if (Utils* u = U(); u && u->hitTemplate) return u->hitTemplate.Get();
    return hitTemplate.Get();
}
