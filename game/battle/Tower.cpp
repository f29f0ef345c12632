#include "game/battle/Tower.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/battle/BattleFx.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/foundation/SmartPool.h"

using engine::GameObject;

void Tower::OnSpawn() {
    isChecked = false;
    applyRagdoll = false;
    if (auto* t = trigger.Get()) t->SetEnabled(false);
}

void Tower::Clear() {
    showAdsTower = false;
    for (auto& f : floors)
        if (auto* fl = f.Get()) BattleFx::Despawn(fl->gameObject());
    floors.clear();
    if (auto* r = roof.Get()) BattleFx::Despawn(r->gameObject());
    roof.Reset();
    PlaceGround();
}

void Tower::PlaceGround() {
    engine::BoxCollider2D* g = ground.Get();
    if (!g) return;
    // Its top is the bottom edge of slot 0, so the first floor rests exactly in its slot.
    float top = SlotY(0) - floorHeight;
    g->gameObject()->SetLocalPosition({-g->offset.x, top - g->size.y / 2 - g->offset.y});
}

float Tower::FreeSlotY(int k) const {
    float y = SlotY(k);
    // A floor still falling, or one that came to rest a little high, must not be overlapped:
    // two bodies placed inside each other can stay stuck.
    for (auto& h : floors)
        if (const Floor* f = h.Get()) y = std::max(y, f->gameObject()->localPosition().y + 2 * floorHeight);
    return y;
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
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    go->SetLocalPosition({0, FreeSlotY(count)});
    go->localZ = -0.1f;
    roof = go->GetComponent<Floor>();
    if (auto* r = roof.Get()) r->tower = this;
}

Tower* Tower::Init(const TowerData& data, GameObject* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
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
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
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
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    auto* t = go->GetComponent<Tower>();
    t->Clear();
    if (auto* trig = t->trigger.Get()) trig->SetEnabled(true);
    int k = engine::Random::Range(2, 6);
    // Built bottom up with no roof yet, every floor goes straight into its own slot.
    for (int i = 0; i < k; ++i) t->InitBlankFloor(false);
    t->AddRoof(t->FloorCount());
    return t;
}

void Tower::InitBlankFloor(bool showAds) {
    Floor* tmpl = floorTemplate.Get();
    if (!tmpl) return;
    int n = FloorCount();
    Floor* f = tmpl->InitBlank(this);
    if (!f) return;
    if (showAds) showAdsTower = true;
    // The new floor takes the slot above the top one (not the top floor's own place, where the
    // two would start inside each other), and the roof makes way for it: both then simply rest.
    float y = FreeSlotY(n);
    f->gameObject()->SetLocalPosition({0, y});
    f->gameObject()->localZ = 0;
    floors.emplace_back(f);
    if (Floor* r = roof.Get()) {
        GameObject* rg = r->gameObject();
        float above = y + 2 * floorHeight;
        if (rg->localPosition().y < above) rg->SetLocalPosition({0, above});
    }
}

void Tower::RemoveFloor(Floor* floor) {
    if (FloorCount() <= 1) return;
    int i = IndexOf(floor);
    if (i < 0) return;
    if (auto* n = floor->nativeAds.Get(); n && n->activeSelf()) showAdsTower = false;
    floors.erase(floors.begin() + i);
    // A taken floor crumbles away in its dust rather than vanishing.
    BattleFx::SpawnEffect(Corvane::Tools::EffectFolder::kFloorDust, floor->gameObject());
    BattleFx::Despawn(floor->gameObject());
    if (auto* gc = GameplayController::Instance()) gc->AddFloorToCurrentTower();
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

void Tower::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    // Floors are bodies too and every wreck tower's own floors stand inside its trigger.
    for (GameObject* go = other->gameObject(); go; go = go->parent())
        if (go->GetComponent<Tower>() || go->GetComponent<Player>()) return;
    ApplyRagdoll();
}

void Tower::RemapReferences(const engine::CloneMap& map) {
    map.Remap(floorTemplate);
    map.Remap(roofTemplate);
    map.Remap(floors);
    map.Remap(roof);
    map.Remap(trigger);
    map.Remap(ground);
}
