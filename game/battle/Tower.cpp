#include "game/battle/Tower.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/time/Time.h"
#include "game/battle/BattleFx.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/foundation/SmartPool.h"

using engine::GameObject;

void Tower::OnSpawn() {
    isChecked = false;
    applyRagdoll = false;
    roofFall_ = 0;
    if (auto* t = trigger.Get()) t->SetEnabled(false);
}

void Tower::Clear() {
    showAdsTower = false;
    for (auto& f : floors)
        if (auto* fl = f.Get()) BattleFx::Despawn(fl->gameObject());
    floors.clear();
    if (auto* r = roof.Get()) BattleFx::Despawn(r->gameObject());
    roof.Reset();
}

int Tower::IndexOf(const Floor* f) const {
    for (size_t i = 0; i < floors.size(); ++i)
        if (floors[i].Get() == f) return static_cast<int>(i);
    return -1;
}

void Tower::AddRoof(int count) {
    Floor* tmpl = roofTemplate.Get();
    if (!tmpl) return;
    GameObject* go = SmartPool::Instance()->Spawn(tmpl->gameObject(), gameObject());
    if (!go) return;
    go->SetLocalPosition({0, SlotY(count)});
    go->localZ = -0.1f;
    roof = go->GetComponent<Floor>();
    if (auto* r = roof.Get()) r->tower = this;
}

Tower* Tower::Init(const TowerData& data, GameObject* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    auto* t = go->GetComponent<Tower>();
    t->Clear();
    Floor* tmpl = t->floorTemplate.Get();
    for (size_t i = 0; i < data.floors.size() && tmpl; ++i) {
        Floor* f = tmpl->Init(data.floors[i], t);
        if (!f) continue;
        f->gameObject()->SetLocalPosition({0, t->SlotY(static_cast<int>(t->floors.size()))});
        f->gameObject()->localZ = 0;
        t->floors.emplace_back(f);
    }
    t->AddRoof(t->FloorCount());
    return t;
}

Tower* Tower::InitPlayer(int baseHp, GameObject* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    auto* t = go->GetComponent<Tower>();
    t->Clear();
    if (Floor* tmpl = t->floorTemplate.Get()) {
        if (Floor* f = tmpl->InitPlayer(baseHp, t)) {
            f->gameObject()->SetLocalPosition({0, t->SlotY(0)});
            t->floors.emplace_back(f);
        }
    }
    t->AddRoof(1);
    return t;
}

Tower* Tower::InitBlankTower(GameObject* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    auto* t = go->GetComponent<Tower>();
    t->Clear();
    if (auto* trig = t->trigger.Get()) trig->SetEnabled(true);
    int k = engine::Random::Range(2, 6);
    for (int i = 0; i < k; ++i) t->InitBlankFloor(false);
    // A wreck tower stands at once: its floors start in their slots.
    for (size_t i = 0; i < t->floors.size(); ++i)
        if (auto* f = t->floors[i].Get()) f->gameObject()->SetLocalPosition({0, t->SlotY(static_cast<int>(i))});
    t->AddRoof(k);
    return t;
}

void Tower::InitBlankFloor(bool showAds) {
    Floor* tmpl = floorTemplate.Get();
    if (!tmpl) return;
    int n = FloorCount();
    Floor* f = tmpl->InitBlank(this, showAds && !showAdsTower);
    if (!f) return;
    if (showAds) showAdsTower = true;
    f->gameObject()->SetLocalPosition({0, SlotY(n - 1)});
    floors.emplace_back(f);
}

void Tower::RemoveFloor(Floor* floor) {
    if (FloorCount() <= 1) return;
    int i = IndexOf(floor);
    if (i < 0) return;
    if (auto* n = floor->nativeAds.Get(); n && n->activeSelf()) showAdsTower = false;
    floors.erase(floors.begin() + i);
    BattleFx::Despawn(floor->gameObject());
    if (auto* gc = GameplayController::Instance()) gc->AddFloorToCurrentTower();
}

void Tower::Settle(GameObject* go, float targetY, float dt, float& velocity) {
    engine::Vec2 p = go->localPosition();
    if (p.y > targetY + 1e-4f) {
        // Falls into a freed slot.
        velocity += settleGravity * dt;
        p.y = std::max(targetY, p.y - velocity * dt);
        if (p.y <= targetY) velocity = 0;
    } else if (p.y < targetY - 1e-4f) {
        // A floor added on top lifts what stands above it.
        float speed = 2 * floorHeight / std::max(0.01f, riseTime);
        p.y = std::min(targetY, p.y + speed * dt);
        velocity = 0;
    } else {
        velocity = 0;
        return;
    }
    go->SetLocalPosition(p);
}

void Tower::Update() {
    float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    for (size_t i = 0; i < floors.size(); ++i)
        if (auto* f = floors[i].Get()) Settle(f->gameObject(), SlotY(static_cast<int>(i)), dt, f->fallVelocity);
    if (auto* r = roof.Get()) Settle(r->gameObject(), SlotY(FloorCount()), dt, roofFall_);
}

void Tower::PlayBreak() {
    for (auto& f : floors)
        if (auto* fl = f.Get()) fl->PlayBreak();
    if (auto* r = roof.Get()) r->PlayBreak();
}

void Tower::ApplyRagdoll() {
    if (applyRagdoll) return;
    applyRagdoll = true;
    PlayBreak();
    if (auto* gc = GameplayController::Instance()) gc->BreakTower();
    BattleFx::PlaySound("sfx_towerbreak");
    BattleFx::ShakeCamera();
}

void Tower::OnTriggerEnter2D(engine::Collider2D* /*other*/) { ApplyRagdoll(); }

void Tower::RemapReferences(const engine::CloneMap& map) {
    map.Remap(floorTemplate);
    map.Remap(roofTemplate);
    map.Remap(floors);
    map.Remap(roof);
    map.Remap(trigger);
}
