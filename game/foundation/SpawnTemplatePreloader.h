#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Resources;
}

namespace Corvane::Tools {

// Fills the pool with copies of the effect templates when its scene starts, so the first hit
// effect of a level costs nothing.
class SpawnTemplatePreloader : public engine::ComponentOf<SpawnTemplatePreloader> {
public:
    void Start() override;
    static void Preload(const char* folder, int quantity);
};

// What each preloaded folder holds: the battle's short effects, each retiring itself to the
// pool (the sparks after a fixed delay, the others when their particles have died).
namespace EffectFolder {
inline constexpr const char* kHitSparks = "Bullets/Player/Bullet_Ashe";  // a blow lands
inline constexpr const char* kFloorDust = "Effect/DashStart";            // a floor breaks apart
inline constexpr const char* kBossLanding = "Effect/DashEnd";            // the beaten boss hits the ground
inline constexpr const char* kGirlHearts = "Effect/DropInWater";         // a girl or hostage is won
inline constexpr const char* kChestCoins = "Effect/IngameItem";          // a chest opens
}  // namespace EffectFolder

// Registers the effect templates of the five preloaded folders, drawn with the game's art
// (the drawings "hit_spark", "dust_puff", "coin" and "heart").
void RegisterEffectTemplates(engine::Resources& resources);
// A copy of the first template of folder from the pool, under parent (null: the scene's root) at
// a world position; null without a pool or a template in the folder.
engine::GameObject* SpawnEffect(const char* folder, engine::GameObject* parent, engine::Vec2 worldPosition);

}  // namespace Corvane::Tools
