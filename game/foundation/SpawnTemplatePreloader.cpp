#include "game/foundation/SpawnTemplatePreloader.h"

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
constexpr Folder kFolders[] = {
    {"Bullets/Player/Bullet_Ashe", 5}, {"Effect/DashEnd", 1}, {"Effect/DashStart", 1},
    {"Effect/DropInWater", 1},         {"Effect/IngameItem", 1},
};
}  // namespace

void SpawnTemplatePreloader::Preload(const char* folder, int quantity) { SmartPool::Instance()->PreloadResource(folder, quantity); }

void SpawnTemplatePreloader::Start() {
    for (const Folder& f : kFolders) Preload(f.path, f.copies);
}

void RegisterEffectTemplates(engine::Resources& resources) {
    auto burst = [](const char* name, engine::Color color, int count, float speed) {
        auto t = engine::GameObject::CreateDetached(name);
        auto* p = t->AddComponent<engine::ParticleEffect>();
        p->color = color;
        p->count = count;
        p->speed = speed;
        p->sortingOrder = 50;
        t->AddComponent<AutoDespawnParticle>();
        return t;
    };
    auto bullet = engine::GameObject::CreateDetached("Bullet_Ashe");
    auto* trail = bullet->AddComponent<engine::ParticleEffect>();
    trail->color = engine::Color::Hex(0xffe066);
    trail->count = 6;
    trail->speed = 1;
    bullet->AddComponent<AutoDeActiveAfterDelay>()->delay = 0.6f;
    resources.AddTemplate("Bullets/Player/Bullet_Ashe", bullet);
    resources.AddTemplate("Effect/DashEnd", burst("DashEnd", engine::Color::Hex(0xffffff, 0.8f), 10, 4));
    resources.AddTemplate("Effect/DashStart", burst("DashStart", engine::Color::Hex(0xd9f1ff, 0.8f), 8, 3));
    resources.AddTemplate("Effect/DropInWater", burst("DropInWater", engine::Color::Hex(0x4fc3f7), 14, 3.5f));
    resources.AddTemplate("Effect/IngameItem", burst("IngameItem", engine::Color::Hex(0xffd54f), 16, 4.5f));
}

}  // namespace Corvane::Tools
