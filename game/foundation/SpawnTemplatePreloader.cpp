/*
 * Builds the templates of the short battle effects, fills the pool with copies of them and places
 * copies on request. RegisterEffectTemplates puts the templates into Resources under their
 * folders, and the preloader's Start has SmartPool copy them. SpawnEffect later takes the first
 * template of a folder and draws a copy from the same pool. Registration has to come before Start
 * for these templates to be preloaded.
 */
#include "game/foundation/SpawnTemplatePreloader.h"

#include <string>

#include "engine/Engine.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/AutoDeActiveAfterDelay.h"
#include "game/foundation/AutoDespawnParticle.h"
#include "game/foundation/SmartPool.h"

namespace Corvane::Tools {
namespace {
struct Folder {
    const char* path;
    int copies;
};
// Sparks get five copies because several can be showing at once; the other effects start with one,
// and the pool makes more when none is waiting.
constexpr Folder kFolders[] = {
    {EffectFolder::kHitSparks, 5}, {EffectFolder::kBossLanding, 1}, {EffectFolder::kFloorDust, 1},
    {EffectFolder::kGirlHearts, 1}, {EffectFolder::kChestCoins, 1},
};
}  // namespace

// Instance creates the pool when there is none yet, so preloading can be what brings it up.
void SpawnTemplatePreloader::Preload(const char* folder, int quantity) { SmartPool::Instance()->PreloadResource(folder, quantity); }

void SpawnTemplatePreloader::Start() {
    for (const Folder& f : kFolders) Preload(f.path, f.copies);
}

void RegisterEffectTemplates(engine::Resources& resources) {
    struct Look {
        const char* folder;
        const char* name;
        const char* sprite;
        engine::Color tint;
        int count;
        float speed, size, duration, lifetime, gravity, cone;
    };
    // Sizes in world units at the level's own scale; a floor is about 1.9 wide.
    const Look looks[] = {
        {EffectFolder::kHitSparks, "HitSparks", "hit_spark", engine::Color::Hex(0xffffff), 7, 3.2f, 0.32f, 0.05f, 0.3f, 0, 360},
        {EffectFolder::kFloorDust, "FloorDust", "dust_puff", engine::Color::Hex(0xffffff, 0.9f), 10, 1.6f, 0.55f, 0.15f, 0.6f, -1.2f, 160},
        {EffectFolder::kBossLanding, "BossLanding", "dust_puff", engine::Color::Hex(0xffffff), 16, 3.5f, 0.9f, 0.1f, 0.8f, 2.5f, 150},
        {EffectFolder::kGirlHearts, "GirlHearts", "heart", engine::Color::Hex(0xffffff), 8, 1.4f, 0.35f, 0.4f, 0.9f, -1.5f, 70},
        {EffectFolder::kChestCoins, "ChestCoins", "coin", engine::Color::Hex(0xffffff), 12, 4.2f, 0.32f, 0.15f, 0.8f, 9, 80},
    };
    // Each row becomes one template. For the sparks, duration 0.05 and lifetime 0.3 add up to
    // 0.35, which the delay of 0.4 set below must exceed; raise that delay if either value grows.
    for (const Look& l : looks) {
        auto t = engine::GameObject::CreateDetached(l.name);
        auto* p = t->AddComponent<engine::ParticleEffect>();
        p->sprite = l.sprite;
        p->color = l.tint;
        p->count = l.count;
        p->speed = l.speed;
        p->size = l.size;
        p->duration = l.duration;
        p->lifetime = l.lifetime;
        p->gravity = l.gravity;
        p->coneDegrees = l.cone;
        p->sortingOrder = 50;
        // The sparks are the most frequent: a fixed delay that outlasts their particles; the
        // others go back when their particles have died.
        if (std::string(l.folder) == EffectFolder::kHitSparks) t->AddComponent<AutoDeActiveAfterDelay>()->delay = 0.4f;
        else t->AddComponent<AutoDespawnParticle>();
        resources.AddTemplate(l.folder, t);
    }
}

engine::GameObject* SpawnEffect(const char* folder, engine::GameObject* parent, engine::Vec2 worldPosition) {
    auto* eng = engine::Engine::CurrentOrNull();
    // HasInstance is asked first because Instance would create a pool where none exists. An effect
    // requested without one is simply not shown.
    SmartPool* pool = SmartPool::HasInstance() ? SmartPool::Instance() : nullptr;
    if (!eng || !pool) return nullptr;
    const auto templates = eng->resources().LoadAll(folder);
    if (templates.empty()) return nullptr;
    // The pool is keyed by template address, so the preloaded copies are reused only while the
    // folder yields the same template object first.
    engine::GameObject* fx = pool->Spawn(templates.front(), parent);
    // Set after the pool has attached the copy to its parent, since the position is meant in world
    // space. The copy is already active by then.
    if (fx) fx->SetPosition(worldPosition);
    return fx;
}

}  // namespace Corvane::Tools
