#include "game/battle/Floor.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/figure/Figure.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "game/battle/BattleFx.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/battle/CombatRules.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LabelLayout.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/battle/templates/BattleTemplates.h"
#include "game/foundation/SmartPool.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;
using engine::Handle;

namespace {
GameplayController* GC() { return GameplayController::Instance(); }

int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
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

ObjectGame* Floor::SpawnObject(const ObjectData& entry, int spot, bool isAds, bool crowded) {
    ObjectGame* tmpl = objectTemplate.Get();
    if (!tmpl || spot < 0 || spot >= static_cast<int>(spawnpoints.size()) || !spawnpoints[spot]) return nullptr;
    ObjectGame* obj = tmpl->Init(entry, spawnpoints[spot].Get(), isAds);
    if (!obj) return nullptr;
    obj->gameObject()->SetLocalPosition({0, 0});
    obj->gameObject()->localZ = -0.1f;
    // Occupants stand a little smaller than the hero, smaller still when two or three share the
    // room: they and he fit it, and their numbers keep a row below his.
    obj->gameObject()->SetLocalScale(crowded ? BattleTemplates::kOccupantScale : BattleTemplates::kLoneOccupantScale);
    if (auto* label = obj->txtQty.Get()) label->ClearLane();
    return obj;
}

Floor* Floor::Init(const FloorData& d, Tower* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent ? parent->gameObject() : nullptr);
    if (!go) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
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
    f->ArrangeSpots(static_cast<int>(f->data.objects.size()));
    GameplayController* gc = GC();
    int i = 0;
    for (auto it = f->data.objects.rbegin(); it != f->data.objects.rend(); ++it, ++i) {
        bool weapon = IsWeaponKind(it->type);
        bool ads = weapon && gc && gc->isShowWeaponAds;
        if (ObjectGame* obj = f->SpawnObject(*it, i, ads, f->data.objects.size() > 1)) f->objects.emplace_back(obj);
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
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    auto* f = go->GetComponent<Floor>();
    f->Clear();
    f->ArrangeSpots(0);
    Player* tmpl = f->playerTemplate.Get();
    Player* hero = tmpl ? tmpl->Init(baseHp, f->playerSpawnpoint.Get()) : nullptr;
    f->player = hero;
    if (hero) hero->currentFloor = f;
    f->isBaseFloor = true;
    f->tower = parent;
    f->indexObject = -1;
    return f;
}

Floor* Floor::InitBlank(Tower* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent ? parent->gameObject() : nullptr);
    if (!go) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    auto* f = go->GetComponent<Floor>();
    f->tower = parent;
    f->Clear();
    f->ArrangeSpots(0);
    // The native-ad plate stays hidden: no native ad is ever drawn on it, and an empty plate
    // reads as a broken floor.
    return f;
}

ObjectGame* Floor::InitObject(const ObjectData& d, bool isAds) {
    isBaseFloor = false;
    int m = indexObject;
    indexObject = m + 1;
    int spot = static_cast<int>(spawnpoints.size()) - m - 2;
    if (ObjectGame* obj = SpawnObject(d, spot, isAds, false)) {
        objects.emplace_back(obj);
        return obj;
    }
    engine::Log::Error("hidden item could not be placed on the floor");
    indexObject = m;
    return nullptr;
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

bool Floor::FollowUpComes() const {
    const Tower* t = tower.Get();
    return t && t->FloorCount() == 1 && checkingIndex + 1 == ParsedCount() - 1;
}

void Floor::Resolve(bool followUp) {
    if (isBaseFloor || indexObject == -1 || objects.empty()) return;
    GameplayController* gc = GC();
    if (!gc) return;
    Player* hero = gc->player.Get();
    if (!hero) return;
    gc->CloseDrag("resolving an occupant");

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
        gc->OpenDrag("occupant gone");
        return;
    }
    GameTrace::Resolve(static_cast<int32_t>(obj->data.type), obj->data.qty);
    const int32_t q = obj->data.qty;
    const int32_t h = hero->HP();
    // Two resolutions of one drop play brisker, the second the more. A death keeps the fight's
    // pace: it is the end the player must see.
    const bool dies = CombatRules::Resolve(h, obj->data.type, q).heroDies;
    hero->SetPace(followUp && !dies, !dies && FollowUpComes());
    hero->RetimeMoveInHand();
    obj->actionSpeed = hero->actionSpeed;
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
                    // Without a video to show, the offer counts as turned down.
                    SkipWeapon(objH);
                } else {
                    Handle<Floor> self(this);
                    ads->ShowRewarded(gc->BoundToLevel([self, objH] {
                                          if (auto* f = self.Get()) f->ApplyWeapon(objH);
                                      }),
                                      gc->BoundToLevel([self, objH] {
                                          if (auto* f = self.Get()) f->SkipWeapon(objH);
                                      }));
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
            gc->OpenDrag("occupant without a rule");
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
        // Nothing to take: the turn ends as if declined.
        SkipWeapon(objH);
        return;
    }
    hero->SetHP(CombatRules::Resolve(hero->HP(), obj->data.type, obj->data.qty).hp);
    hero->InitWeapon(obj->weaponType, obj->weaponIndex);
    // The weapon is his the moment he takes it: the label counts while he lifts it.
    hero->CountNow();
    BattleFx::Despawn(obj->gameObject());
}

void Floor::SkipWeapon(Handle<ObjectGame> objH) {
    // The player declined (or could not see) the video: the weapon goes unclaimed and the
    // floor's turn completes as if it had been taken without effect, so the floor can finish.
    if (auto* obj = objH.Get()) BattleFx::Despawn(obj->gameObject());
    if (auto* gc = GC()) gc->OpenDrag("weapon declined");
    CheckWin();
}

void Floor::CheckWin() {
    GameplayController* gc = GC();
    if (!gc) return;
    gc->CheckTut();
    checkingIndex += 1;
    Tower* t = tower.Get();
    int n = ParsedCount();
    // The last occupant of a tower's only floor meets the hero without a drop. One resolution at a
    // time, and never under a hero the player holds: it then waits (GameplayController::Update).
    if (checkingIndex == n - 1 && t && t->FloorCount() == 1) {
        if (gc->MayResolveNow()) HandleFollowUp();
        else gc->ResolveLater(this);
    }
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

void Floor::PlayBreak() {
    BattleFx::Anim(skeleton.Get(), "break", false);
    BattleFx::SpawnEffect(Corvane::Tools::EffectFolder::kFloorDust, gameObject());
}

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

void Floor::OnPointerDown(const engine::PointerEvent& e) {
    // This room, or a press that this floor or roof caught over the hero's room (a roof's box
    // reaches down over the room below it).
    GameplayController* gc = GC();
    Player* hero = gc ? gc->player.Get() : nullptr;
    Floor* room = hero ? hero->currentFloor.Get() : nullptr;
    if (!room || !room->col) return;
    if (room == this || room->col->bounds().Contains(e.worldPosition)) hero->OnPointerDown(e);
}

void Floor::OnPointerUp(const engine::PointerEvent& e) {
    GameplayController* gc = GC();
    Player* hero = gc ? gc->player.Get() : nullptr;
    if (hero && hero->isDragging) hero->OnPointerUp(e);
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

// --- the room's layout

void Floor::ArrangeSpots(int count) {
    // x of spots 0, 1, 2 (spot 0 rightmost, met last); the hero's own spot is at the left wall.
    // Spots 2 and 1 are also where the hero stands once one or no occupant is left.
    static constexpr float kXs[4][3] = {
        {1.4f, 0.55f, -0.3f},   // base and blank floors (a hidden item comes to spot 2)
        {1.1f, 0.0f, -1.0f},    // one occupant, well apart from the hero who comes in
        {1.5f, 0.25f, -1.0f},   // two
        {1.6f, 0.55f, -0.5f},   // three
    };
    const auto& xs = kXs[std::clamp(count, 0, 3)];
    for (size_t i = 0; i < spawnpoints.size() && i < 3; ++i)
        if (GameObject* s = spawnpoints[i].Get()) s->SetLocalPosition({xs[i], s->localPosition().y});
}

ObjectGame* Floor::NextOccupant() const {
    if (isBaseFloor || ParsedCount() < 2 || indexObject < 0 || indexObject >= static_cast<int>(objects.size()))
        return nullptr;
    // These targets take the whole room in one drop: no one of them comes first.
    if (GameplayController* gc = GC())
        if (const LevelTarget t = gc->Target(); t == LevelTarget::RewardTreasure || t == LevelTarget::SeduceGirl)
            return nullptr;
    return objects[static_cast<size_t>(indexObject)].Get();
}

void Floor::LayoutLabels() {
    struct Found {
        BattleLabel* label;
        float ux, uy;  // room units per label unit along x and y (negative when mirrored)
    };
    Found found[kMaxRoomLabels];
    LabelLayout::Item items[kMaxRoomLabels];
    int n = 0;
    GameObject* me = gameObject();
    const engine::Affine toRoom = me->WorldMatrix().Inverse();
    auto add = [&](BattleLabel* l) {
        if (!l || l->text.empty() || n == kMaxRoomLabels || !l->gameObject()->activeInHierarchy()) return;
        const engine::Affine a = toRoom * l->gameObject()->WorldMatrix();
        if (!(std::fabs(a.a) > 1e-6f) || !(std::fabs(a.d) > 1e-6f)) return;
        const engine::Vec2 c = a.Apply({0, 0});
        found[n] = {l, a.a, a.d};
        items[n] = {c.x, c.y, l->size * std::fabs(a.d), 0};
        ++n;
    };
    const ObjectGame* next = NextOccupant();
    for (auto& spot : spawnpoints)
        if (GameObject* s = spot.Get())
            for (auto& child : s->children())
                if (auto* o = child->GetComponent<ObjectGame>()) {
                    BattleLabel* number = o->txtQty.Get();
                    const bool numbered = number && !number->text.empty();
                    if (number) number->marked = o == next;
                    // An occupant without a number shows the marker alone, and the room keeps it
                    // clear of the numbers like one of them.
                    if (BattleLabel* mark = o->nextMark.Get()) {
                        BattleFx::SetText(mark, o == next && !numbered ? ObjectGame::kNextMarkText : "");
                        mark->marked = true;
                        add(mark);
                    }
                    add(number);
                }
    if (Player* hero = player.Get(); hero && !hero->isDragging && hero->gameObject()->IsChildOf(me))
        add(hero->txtHp.Get());

    // Pixels per room unit on the screen: the numbers are measured at the size they are drawn.
    float roomPx = 0;
    if (engine::Camera* cam = engine::Camera::main())
        roomPx = (cam->WorldToScreenMatrix(engine::Screen::size()) * me->WorldMatrix()).ScaleY();

    // The arrangement is searched again only when a number, its length or its place changed
    // (the hero's count changes the text every frame, its length seldom), or the view's scale.
    bool same = n == static_cast<int>(labelKeys_.size()) && std::fabs(roomPx - labelRoomPx_) <= 0.01f * roomPx;
    for (int i = 0; i < n && same; ++i) {
        const LabelKey& k = labelKeys_[static_cast<size_t>(i)];
        const LabelLayout::Item& it = items[i];
        same = k.length == CodePoints(found[i].label->text) && k.lead == found[i].label->text.front() &&
               std::fabs(k.x - it.anchorX) < 1e-3f && std::fabs(k.y - it.y) < 1e-3f && std::fabs(k.em - it.em) < 1e-4f;
    }
    if (same) {
        for (int i = 0; i < n; ++i) items[i].widthPerEm = labelKeys_[static_cast<size_t>(i)].widthPerEm;
    } else {
        labelKeys_.clear();
        labelRoomPx_ = roomPx;
        for (int i = 0; i < n; ++i) {
            items[i].widthPerEm = WidthPerEm(*found[i].label, items[i].em * roomPx);
            labelKeys_.push_back({CodePoints(found[i].label->text), found[i].label->text.front(), items[i].anchorX,
                                  items[i].y, items[i].em, items[i].widthPerEm});
        }
        constexpr float kMargin = 0.05f;
        const LabelLayout::Room room{-BattleTemplates::kRoomHalfWidth + kMargin, BattleTemplates::kRoomHalfWidth - kMargin,
                                     BattleTemplates::kRoomCentreY - BattleTemplates::kRoomHalfHeight + kMargin,
                                     BattleTemplates::kRoomCentreY + BattleTemplates::kRoomHalfHeight - kMargin};
        labelPlaced_ = LabelLayout::Solve(std::span<const LabelLayout::Item>(items, static_cast<size_t>(n)), room);
    }
    // The label keeps its own position and is moved by its lift and lane, so a number whose
    // occupant moves goes with it until the next search.
    constexpr float kSlack = 0.02f;
    numberBoxes_.clear();
    for (int i = 0; i < n && i < static_cast<int>(labelPlaced_.size()); ++i) {
        const LabelLayout::Item& it = items[i];
        const LabelLayout::Placed& p = labelPlaced_[static_cast<size_t>(i)];
        BattleLabel* l = found[i].label;
        const float half = p.Width(it) / 2 + kSlack;
        l->lift = (p.y - it.y) / found[i].uy;
        l->fitSize = p.em / std::fabs(found[i].uy);
        l->fitLeft = (p.x - half - it.anchorX) / found[i].ux;
        l->fitRight = (p.x + half - it.anchorX) / found[i].ux;
        numberBoxes_.push_back({p.x - half, p.y - p.em / 2, 2 * half, p.em});
    }
}

float Floor::WidthPerEm(const BattleLabel& label, float emPx) {
    // Measured at the size it is drawn at (the font rounds sizes to whole pixels), or without a
    // view at a large size and taken a little wider.
    float probe = emPx, margin = 1.01f;
    if (!std::isfinite(probe) || probe < 4) {
        probe = 64;
        margin = 1.04f;
    }
    engine::RenderSystem* rs = engine::RenderSystem::Current();
    engine::Renderer* r = rs ? rs->renderer() : nullptr;
    if (!r || !(label.size > 0)) return 0.7f * static_cast<float>(CodePoints(label.text)) + 0.2f;
    engine::TextStyle style;
    style.size = probe;
    style.bold = true;
    style.outline = label.outline / label.size * probe;
    style.align = engine::TextAlign::Center;
    return r->MeasureText(label.text, style).x / probe * margin;
}
