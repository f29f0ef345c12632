/*
 * Sets up and animates one occupant of a tower floor, such as a monster, trap, key, hostage, chest
 * or weapon. Init is called on a template: it takes a copy from the pool, fills it with the
 * level's data and picks its figure and label by type. From then on the figure's own animations
 * drive it, as setters start a clip and HandleEvent and HandleComplete, registered by
 * InitAnimationEvents, react to its events and its end. Damage, removal and rewards therefore
 * follow the animation and not the call that started it. The died flag, shared by the setters,
 * keeps a dead occupant from going back to idle.
 */
#include "game/battle/ObjectGame.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "game/battle/BattleFx.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LevelHud.h"
#include "game/battle/Player.h"
#include "game/foundation/SmartPool.h"
#include "game/profile/DataController.h"

using engine::GameObject;
using engine::Handle;

engine::Figure* ObjectGame::Figure() const { return ske.Get(); }

// The prefix tells the player what the number will do: a quantity of 5 reads "5" on an enemy, "-5"
// or "÷5" on a trap, and "+5" or "x5" on a weapon. Other types get an empty label.
std::string ObjectGame::LabelFor(LevelObjectType type, int qty) {
    switch (type) {
        case LevelObjectType::NormalMonster:
        case LevelObjectType::MiniBoss:
        case LevelObjectType::BigBoss:
            return fmt::format("{}", qty);
        case LevelObjectType::Trap:
            return fmt::format("-{}", qty);
        case LevelObjectType::DivideTrap:
            return fmt::format("\xC3\xB7{}", qty);  // the division sign
        case LevelObjectType::AddWeapon:
            return fmt::format("+{}", qty);
        case LevelObjectType::MultiWeapon:
            return fmt::format("x{}", qty);
        default:
            return "";
    }
}

// Works on the spawned copy, so everything below writes through obj and leaves the object it was
// called on as it was. Returns null when the pool yields no object or the copy lacks this
// component; with no parent the copy has no floor.
ObjectGame* ObjectGame::Init(const ObjectData& d, GameObject* parent, bool ads) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    auto* obj = go->GetComponent<ObjectGame>();
    if (!obj) return nullptr;
    obj->data = d;
    obj->floor = parent ? parent->GetComponentInParent<Floor>() : nullptr;

    // The label goes back to its usual height because a copy that last served as a Trap had it
    // lowered to 1.64. Its text is written at the end, once the type is handled.
    if (auto* label = obj->txtQty.Get()) {
        BattleFx::SetText(label, "");
        label->gameObject()->SetLocalPosition({0, 2.846f});
        label->gameObject()->localZ = -0.1f;
    }
    if (auto* mark = obj->nextMark.Get()) {
        BattleFx::SetText(mark, "");
        mark->ClearLane();
    }
    if (auto* f = obj->ske.Get()) f->gameObject()->SetActive(true);
    if (auto* s = obj->sr.Get()) s->gameObject()->SetActive(false);
    obj->died = false;
    obj->isAds = ads;
    if (ads) {
        // One video pick-up per offer; the profile counts the offers of the day.
        if (auto* gc = GameplayController::Instance()) gc->isShowWeaponAds = false;
        if (auto* dc = DataController::Instance()) dc->data.countWeaponAds += 1;
    }
    if (auto* icon = obj->adsIcon.Get()) icon->SetActive(ads);

    switch (d.type) {
        case LevelObjectType::NormalMonster:
        case LevelObjectType::MiniBoss:
        case LevelObjectType::BigBoss: {
            // Enemies are drawn from the set of the running block, so main level 23 uses block 2;
            // without a controller block 0 is used.
            const GameplayController* gc = GameplayController::HasInstance() ? GameplayController::Instance() : nullptr;
            obj->SetFigureData(BattleAssets::RandomEnemyOfBlock(gc ? gc->LevelBlock() : 0));
            break;
        }
        case LevelObjectType::Trap:
            obj->SetFigureData(BattleAssets::Trap());
            if (auto* label = obj->txtQty.Get()) label->gameObject()->SetLocalPosition({0, 1.64f});
            break;
        case LevelObjectType::DivideTrap:
            obj->SetFigureData(BattleAssets::Trap());
            break;
        case LevelObjectType::Key:
            obj->SetFigureData(BattleAssets::Key());
            break;
        case LevelObjectType::Hostage:
            obj->SetFigureData(BattleAssets::Hostage());
            break;
        case LevelObjectType::Treasure:
            obj->SetFigureData(BattleAssets::Treasure());
            break;
        case LevelObjectType::AddWeapon:
        case LevelObjectType::MultiWeapon:
            obj->GenerateWeapon();
            break;
        default:
            break;
    }
    if (auto* label = obj->txtQty.Get()) BattleFx::SetText(label, LabelFor(d.type, d.qty));
    return obj;
}

void ObjectGame::OnSpawn() {
    // A pooled copy comes back with what its last level left on it.
    playerToAttack.Reset();
    flying = false;
    died = false;
    isAds = false;
    attackBack = false;
    weaponType = WeaponType::None;
    weaponIndex = 0;
    actionSpeed = BattleFx::kActionSpeed;
    floor.Reset();
    gameObject()->SetLocalScale(1.0f);
    gameObject()->SetLocalRotation(0);
}

// With no figure or no asset the old look stays. An occupant marked died would get the new data
// but no idle clip, so Init clears that flag before it comes here.
void ObjectGame::SetFigureData(const engine::FigureData* asset) {
    auto* f = Figure();
    if (!f || !asset) return;
    f->SetData(asset);
    f->Initialize(true);
    f->SetSkin(asset->defaultSkin());
    SetIdle();
    InitAnimationEvents();
}

void ObjectGame::SetRandomSkeletonDataAsset() { SetFigureData(BattleAssets::RandomEnemy()); }

void ObjectGame::SetSkeletonDataAsset(int index) { SetFigureData(BattleAssets::Enemy(index)); }

void ObjectGame::InitAnimationEvents() {
    auto* f = Figure();
    if (!f) return;
    // The callbacks hold a handle instead of a bare pointer, so one that fires after this object
    // is gone finds null and does nothing.
    Handle<ObjectGame> self(this);
    f->onEvent([self](const std::string& anim, const std::string& ev) {
        if (auto* o = self.Get()) o->HandleEvent(anim, ev);
    });
    f->onComplete([self](const std::string& anim) {
        if (auto* o = self.Get()) o->HandleComplete(anim);
    });
}

// The draw starts at 1, so type value 0 never comes up. The index is drawn from the number of
// skins with "weapon" in their name, which relies on those skins being numbered from 0 without
// gaps.
void ObjectGame::GenerateWeapon() {
    weaponType = static_cast<WeaponType>(engine::Random::Range(1, kWeaponTypeCount));
    const engine::FigureData* asset = BattleAssets::Weapon(weaponType);
    int count = asset ? asset->CountSkinsContaining("weapon") : 0;
    weaponIndex = engine::Random::Range(0, count);
    if (auto* f = Figure()) f->gameObject()->SetActive(true);
    SetWeapon();
}

void ObjectGame::SetWeapon() {
    auto* f = Figure();
    const engine::FigureData* asset = BattleAssets::Weapon(weaponType);
    if (!f || !asset) return;
    f->SetData(asset);
    f->Initialize(true);
    engine::Skin custom("custom-skin");
    // If no skin has that number, the custom skin stays empty and the weapon shows none of its
    // parts.
    if (const engine::Skin* part = asset->FindSkin(fmt::format("weapon/weapon_{}", weaponIndex))) custom.AddSkin(*part);
    f->SetSkin(custom);
    f->state().ClearTracks();
    f->skeleton().SetToSetupPose();
    BattleFx::Anim(f, "idlesword", true);
}

void ObjectGame::SetIdle() {
    // A hit or attack clip that ends after death would otherwise replace the dying pose through
    // HandleComplete.
    if (died) return;
    BattleFx::Anim(Figure(), "idle", true);
}

void ObjectGame::SetAttack() { BattleFx::Anim(Figure(), "atk", false); }

void ObjectGame::SetHit() {
    if (died) return;
    BattleFx::Anim(Figure(), "hit", false);
    // The hit effect is full size on a boss and about 0.29 of that on others.
    BattleFx::SpawnHit(gameObject(), isBoss ? 1.0f : 1.0f / 3.5f);
    BattleFx::Vibrate(50);
}

// Only starts the death: the object is destroyed in HandleComplete when the "die" clip ends.
void ObjectGame::SetDie() {
    BattleFx::Anim(Figure(), "die", false);
    if (auto* label = txtQty.Get()) BattleFx::SetText(label, "");
    died = true;
    BattleFx::ShakeCamera();
    BattleFx::Vibrate(100);
}

// When this clip ends, HandleComplete loops "die_idle" and sets flying.
void ObjectGame::SetFly() { BattleFx::Anim(Figure(), "die_up", false); }

void ObjectGame::SetFlyDown() {
    BattleFx::Anim(Figure(), "die_down", false);
    // Runs as the fall begins; OnCompleteDieDown follows when the clip ends.
    OnDieDown();
}

// The gold is sent, and the floor's win check made, only after the "open" clip has finished.
void ObjectGame::SetOpenChest() {
    BattleFx::Anim(Figure(), "open", false);
    BattleFx::PlaySound("sfx_openchest");
    BattleFx::SpawnEffect(Corvane::Tools::EffectFolder::kChestCoins, gameObject(), {0, 0.5f});
}

void ObjectGame::SetDance() {
    BattleFx::Anim(Figure(), "dance", true);
    BattleFx::SpawnEffect(Corvane::Tools::EffectFolder::kGirlHearts, gameObject(), {0, 1});
    // The floor is copied out so that the callback, which runs after the heart's flight, needs
    // nothing from this object.
    Handle<Floor> f = floor;
    bool reopensDrag = false;
    if (auto* gc = GameplayController::Instance())
        reopensDrag = data.type == LevelObjectType::Hostage && gc->Target() != LevelTarget::SeduceGirl;
    // A hostage met on her own hands control back when her heart has arrived; in a girl run
    // the hero's dash does that.
    auto report = [f, reopensDrag] {
        if (reopensDrag)
            if (auto* gc = GameplayController::Instance()) gc->OpenDrag("heart arrived");
        if (auto* fl = f.Get()) fl->CheckWin();
    };
    auto* gc = GameplayController::Instance();
    if (auto* hud = LevelHud::Find(); hud && gc) hud->SpawnHeartGameplay(gameObject(), data.qty, gc->BoundToLevel(report));
}

// The target is stored before the clip starts, because the blow lands later, at the clip's
// "on_atk" event.
void ObjectGame::AttackPlayer(Player* player, bool back) {
    playerToAttack = player;
    attackBack = back;
    SetAttack();
}

void ObjectGame::HandleEvent(const std::string& /*animation*/, const std::string& event) {
    if (event != "on_atk") return;
    if (auto* p = playerToAttack.Get()) p->SetHit(attackBack, this);
}

void ObjectGame::HandleComplete(const std::string& animation) {
    if (animation == "hit" || animation == "atk") {
        SetIdle();
    } else if (animation == "die") {
        GameObject::Destroy(gameObject());
    } else if (animation == "die_up") {
        BattleFx::Anim(Figure(), "die_idle", true);
        flying = true;
    } else if (animation == "die_down") {
        OnCompleteDieDown();
    } else if (animation == "open") {
        Handle<Floor> f = floor;
        auto* gc = GameplayController::Instance();
        if (auto* hud = LevelHud::Find(); hud && gc)
            hud->SpawnGoldGameplay(gameObject(), data.qty, gc->BoundToLevel([f] {
                if (auto* fl = f.Get()) fl->CheckWin();
            }));
    }
}

// Each handle a copy holds must be listed here, or the copy would keep pointing at its source's
// parts; a new handle field needs its own line.
void ObjectGame::RemapReferences(const engine::CloneMap& map) {
    map.Remap(playerToAttack);
    map.Remap(sr);
    map.Remap(ske);
    map.Remap(txtQty);
    map.Remap(nextMark);
    map.Remap(adsIcon);
    map.Remap(floor);
}
