#include "game/battle/Floor.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/figure/Figure.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/BattleFx.h"
#include "game/battle/CombatRules.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/foundation/SmartPool.h"
#include "game/services/AdsController.h"

using engine::GameObject;
using engine::Handle;

namespace {
GameplayController* GC() { return GameplayController::Instance(); }
}  // namespace

void Floor::OnSpawn() {
    // Every floor starts afresh, whatever its pooled copy went through before.
    data = FloorData{};
    tower.Reset();
    objects.clear();
    player.Reset();
    isBaseFloor = false;
    highlight2Show = false;
    indexObject = 0;
    lastObject.Reset();
    checkingIndex = 0;
    locking = false;
    applyRagdoll = false;
    if (auto* h = highlight.Get()) h->SetActive(false);
    if (auto* h = highlight2.Get()) h->SetActive(false);
    if (auto* l = lockDoor.Get()) l->SetActive(false);
    if (auto* n = nativeAds.Get()) n->SetActive(false);
    if (auto* f = skeleton.Get()) BattleFx::Anim(f, "idle", true, true, true);
}

void Floor::Clear() {
    for (auto& h : objects)
        if (auto* o = h.Get()) BattleFx::Despawn(o->gameObject());
    objects.clear();
    // Occupants already resolved but still standing (chests, dancers) go too.
    for (auto& spot : spawnpoints) {
        GameObject* s = spot.Get();
        if (!s) continue;
        std::vector<GameObject*> kids;
        for (auto& c : s->children())
            if (c->GetComponent<ObjectGame>()) kids.push_back(c.get());
        for (auto* k : kids) BattleFx::Despawn(k);
    }
    if (auto* p = player.Get()) BattleFx::Despawn(p->gameObject());
    player.Reset();
    isBaseFloor = false;
}

ObjectGame* Floor::SpawnObject(const ObjectData& entry, int spot, bool isAds) {
    ObjectGame* tmpl = objectTemplate.Get();
    if (!tmpl || spot < 0 || spot >= static_cast<int>(spawnpoints.size()) || !spawnpoints[spot]) return nullptr;
    ObjectGame* obj = tmpl->Init(entry, spawnpoints[spot].Get(), isAds);
    if (!obj) return nullptr;
    obj->gameObject()->SetLocalPosition({0, 0});
    obj->gameObject()->localZ = -0.1f;
    return obj;
}

Floor* Floor::Init(const FloorData& d, Tower* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent ? parent->gameObject() : nullptr);
    if (!go) return nullptr;
    auto* f = go->GetComponent<Floor>();
    f->Clear();
    f->data = d;
    int spots = static_cast<int>(f->spawnpoints.size());
    if (static_cast<int>(f->data.objects.size()) > spots) {
        // More occupants than spots cannot stand on a floor: the extra ones are left out, and
        // left out of the count the floor is finished by too.
        engine::Log::Errorf("floor with {} occupants has only {} spots; the last {} are ignored",
                            f->data.objects.size(), spots, f->data.objects.size() - static_cast<size_t>(spots));
        f->data.objects.resize(static_cast<size_t>(spots));
    }
    f->tower = parent;
    f->indexObject = static_cast<int>(f->data.objects.size()) - 1;
    GameplayController* gc = GC();
    int i = 0;
    for (auto it = f->data.objects.rbegin(); it != f->data.objects.rend(); ++it, ++i) {
        bool weapon = IsWeaponKind(it->type);
        bool ads = weapon && gc && gc->isShowWeaponAds;
        if (ObjectGame* obj = f->SpawnObject(*it, i, ads)) f->objects.emplace_back(obj);
    }
    if (static_cast<int>(f->objects.size()) != static_cast<int>(f->data.objects.size())) {
        engine::Log::Error("floor could not create all of its occupants");
        f->indexObject = static_cast<int>(f->objects.size()) - 1;
    }
    return f;
}

Floor* Floor::InitPlayer(int baseHp, Tower* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent ? parent->gameObject() : nullptr);
    if (!go) return nullptr;
    auto* f = go->GetComponent<Floor>();
    f->Clear();
    Player* tmpl = f->playerTemplate.Get();
    Player* hero = tmpl ? tmpl->Init(baseHp, f->playerSpawnpoint.Get()) : nullptr;
    f->player = hero;
    if (hero) hero->currentFloor = f;
    f->isBaseFloor = true;
    f->tower = parent;
    f->indexObject = -1;
    return f;
}

Floor* Floor::InitBlank(Tower* parent, bool showAds) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent ? parent->gameObject() : nullptr);
    if (!go) return nullptr;
    auto* f = go->GetComponent<Floor>();
    f->tower = parent;
    f->Clear();
    if (showAds)
        if (auto* n = f->nativeAds.Get()) n->SetActive(true);
    return f;
}

void Floor::InitObject(const ObjectData& d, bool isAds) {
    isBaseFloor = false;
    int m = indexObject;
    indexObject = m + 1;
    int spot = static_cast<int>(spawnpoints.size()) - m - 2;
    if (ObjectGame* obj = SpawnObject(d, spot, isAds)) {
        objects.emplace_back(obj);
    } else {
        engine::Log::Error("hidden item could not be placed on the floor");
        indexObject = m;
    }
}

Floor* Floor::PlayerJoinRoom(Player* hero) {
    player = hero;
    GameObject* spot = nullptr;
    if (indexObject <= 0) {
        int i = indexObject + 2;
        if (i >= 0 && i < static_cast<int>(spawnpoints.size())) spot = spawnpoints[i].Get();
    } else {
        spot = playerSpawnpoint.Get();
    }
    if (!spot) spot = playerSpawnpoint.Get();
    if (hero && spot) hero->gameObject()->SetParent(spot, true);
    SetHighlight(false);
    HandleObjects();
    if (auto* gc = GC()) gc->UpdateCurrentTowerStanding(tower.Get());
    return this;
}

void Floor::PlayerLeaveRoom(bool checkDestroy) {
    Handle<Player> leaving = player;
    player.Reset();
    if (indexObject == -1 && checkDestroy && !isBaseFloor) {
        // The hero still hangs under this floor until the next one takes him: keep him out of
        // the floor's way to the pool.
        if (auto* p = leaving.Get())
            if (p->gameObject()->IsChildOf(gameObject()))
                if (auto* gc = GC()) p->gameObject()->SetParent(gc->gameObject(), true);
        if (auto* t = tower.Get()) t->RemoveFloor(this);
    }
}

void Floor::HandleObjects() {
    if (isBaseFloor || indexObject == -1 || objects.empty()) return;
    GameplayController* gc = GC();
    if (!gc) return;
    Player* hero = gc->player.Get();
    if (!hero) return;
    gc->canDragPlayer = false;

    LevelTarget target = gc->Target();
    if (target == LevelTarget::RewardTreasure || target == LevelTarget::SeduceGirl) {
        std::vector<Handle<ObjectGame>> all = objects;
        if (target == LevelTarget::RewardTreasure)
            hero->Dash(all);
        else
            hero->Seduce(all);
        indexObject = -1;
        objects.clear();
        return;
    }

    if (indexObject < 0 || indexObject >= static_cast<int>(objects.size())) indexObject = static_cast<int>(objects.size()) - 1;
    Handle<ObjectGame> objH = objects[static_cast<size_t>(indexObject)];
    indexObject -= 1;
    ObjectGame* obj = objH.Get();
    if (!obj) {
        // An occupant that no longer exists has nothing to resolve.
        objects.erase(objects.begin() + indexObject + 1);
        gc->canDragPlayer = true;
        return;
    }
    const int32_t q = obj->data.qty;
    const int32_t h = hero->HP();
    auto removeFromList = [this, objH] {
        lastObject = objH;
        auto it = std::find_if(objects.begin(), objects.end(), [&](auto& x) { return x == objH; });
        if (it != objects.end()) objects.erase(it);
    };

    switch (obj->data.type) {
        case LevelObjectType::NormalMonster:
        case LevelObjectType::MiniBoss:
        case LevelObjectType::BigBoss: {
            if (CombatRules::MonsterBeatsHero(h, q)) {
                hero->AttackEnemy(obj, true);
                return;  // the monster stays; the hero dies
            }
            hero->SetHP(CombatRules::Resolve(h, obj->data.type, q).hp);
            obj->AttackPlayer(hero, true);
            break;
        }
        case LevelObjectType::Trap:
            hero->SetHP(CombatRules::Resolve(h, obj->data.type, q).hp);
            hero->PlayChangeHPEffect();
            hero->SetHit2();
            BattleFx::Despawn(obj->gameObject());
            break;
        case LevelObjectType::DivideTrap:
            hero->SetHP(CombatRules::Resolve(h, obj->data.type, q).hp);
            hero->SetHit2();
            hero->PlayChangeHPEffect();
            BattleFx::Despawn(obj->gameObject());
            break;
        case LevelObjectType::Key:
        case LevelObjectType::Treasure:
            hero->OpenChest(obj);
            break;
        case LevelObjectType::AddWeapon:
        case LevelObjectType::MultiWeapon: {
            removeFromList();
            if (!obj->isAds) {
                ApplyWeapon(objH);
            } else {
                AdsController* ads = AdsController::Instance();
                if (!ads || !ads->IsRewardedReady()) {
                    // Without a video to show, the offer counts as turned down: it stays.
                    SkipWeapon(objH);
                } else {
                    Handle<Floor> self(this);
                    ads->ShowRewarded(
                        [self, objH] {
                            if (auto* f = self.Get()) f->ApplyWeapon(objH);
                        },
                        [self, objH] {
                            if (auto* f = self.Get()) f->SkipWeapon(objH);
                        });
                }
            }
            return;
        }
        case LevelObjectType::Hostage:
            obj->Dance();
            hero->Dance();
            break;
        default:
            // A kind without a rule: nothing happens to the hero, and the floor goes on.
            removeFromList();
            gc->canDragPlayer = true;
            CheckWin();
            return;
    }
    removeFromList();
}

void Floor::ApplyWeapon(Handle<ObjectGame> objH) {
    GameplayController* gc = GC();
    Player* hero = gc ? gc->player.Get() : nullptr;
    ObjectGame* obj = objH.Get();
    if (!hero || !obj) {
        if (gc) gc->canDragPlayer = true;
        return;
    }
    hero->SetHP(CombatRules::Resolve(hero->HP(), obj->data.type, obj->data.qty).hp);
    hero->InitWeapon(obj->weaponType, obj->weaponIndex);
    BattleFx::Despawn(obj->gameObject());
}

void Floor::SkipWeapon(Handle<ObjectGame> objH) {
    if (auto* gc = GC()) gc->canDragPlayer = true;
    if (!objH) return;
    indexObject += 1;
    objects.push_back(objH);
}

void Floor::CheckWin() {
    GameplayController* gc = GC();
    if (!gc) return;
    gc->CheckTut();
    checkingIndex += 1;
    Tower* t = tower.Get();
    int n = ParsedCount();
    if (checkingIndex == n - 1 && t && t->FloorCount() == 1) HandleObjects();
    if (checkingIndex < n) return;
    if (auto* last = lastObject.Get())
        if (last->data.type == LevelObjectType::Treasure && gc->Target() == LevelTarget::FindTreasure) gc->CheckWin();
    // In the chest and girl runs the last towers may all be taken while a report is on its way.
    if ((gc->Target() == LevelTarget::RewardTreasure || gc->Target() == LevelTarget::SeduceGirl) &&
        gc->currentTowerIndex >= static_cast<int>(gc->towers.size()) - 1)
        gc->CheckWin();
    if (t && t->FloorCount() == 1 && gc->baseTower != t && !t->isChecked &&
        gc->IndexOfTower(t) != gc->currentTowerIndex && indexObject == -1)
        gc->NextTower();
}

void Floor::SetHighlight(bool active) {
    if (isBaseFloor || locking) return;
    if (auto* h = highlight.Get()) h->SetActive(active);
    if (active) {
        if (auto* h2 = highlight2.Get()) h2->SetActive(false);
    } else if (highlight2Show) {
        if (auto* h2 = highlight2.Get()) h2->SetActive(true);
    }
}

void Floor::SetHighlight2(bool active) {
    if (active && (player || locking)) return;
    if (auto* h2 = highlight2.Get()) h2->SetActive(active);
    highlight2Show = active;
}

void Floor::SetLockDoor(bool active) {
    if (auto* l = lockDoor.Get()) {
        l->SetActive(active);
        if (active)
            if (auto* f = l->GetComponentInChildren<engine::Figure>(true)) BattleFx::Anim(f, "idle", true, true, true);
    }
    locking = active;
}

void Floor::UnlockDoor() {
    if (auto* l = lockDoor.Get())
        if (auto* f = l->GetComponentInChildren<engine::Figure>(true)) BattleFx::Anim(f, "break", false);
    locking = false;
    BattleFx::PlaySound("sfx_openfloor");
}

void Floor::PlayBreak() { BattleFx::Anim(skeleton.Get(), "break", false); }

void Floor::ApplyRagdoll() {
    if (applyRagdoll) return;
    applyRagdoll = true;
    if (auto* body = rg.Get()) GameObject::Destroy(body);
    if (auto* c = col.Get()) GameObject::Destroy(c);
    // The floor's figure falls apart through its "break" animation.
    PlayBreak();
}

void Floor::OnPointerEnter(const engine::PointerEvent&) {
    if (isRoof) return;
    GameplayController* gc = GC();
    Player* hero = gc ? gc->player.Get() : nullptr;
    if (hero && hero->isDragging) hero->SetTempFloor(this);
}

void Floor::OnPointerExit(const engine::PointerEvent&) {
    if (isRoof) return;
    GameplayController* gc = GC();
    Player* hero = gc ? gc->player.Get() : nullptr;
    if (hero && hero->isDragging && hero->TempFloor() == this) hero->SetTempFloor(nullptr);
}

void Floor::RemapReferences(const engine::CloneMap& map) {
    map.Remap(skeleton);
    map.Remap(highlight);
    map.Remap(highlight2);
    map.Remap(rg);
    map.Remap(col);
    map.Remap(lockDoor);
    map.Remap(objectTemplate);
    map.Remap(spawnpoints);
    map.Remap(playerTemplate);
    map.Remap(playerSpawnpoint);
    map.Remap(tower);
    map.Remap(objects);
    map.Remap(player);
    map.Remap(nativeAds);
    map.Remap(lastObject);
}
