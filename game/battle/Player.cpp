#include "game/battle/Player.h"

#include "game/battle/Tower.h"
#include "game/services/GameTrace.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleFx.h"
#include "game/battle/Boss.h"
#include "game/battle/CombatRules.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/data/ItemData.h"
#include "game/presentation/CameraController.h"
#include "game/foundation/SmartPool.h"
#include "game/profile/DataController.h"

using engine::GameObject;
using engine::Handle;

namespace {
GameplayController* GC() { return GameplayController::Instance(); }
}  // namespace

engine::Figure* Player::Figure() const { return skeleton.Get(); }

bool Player::HpCountDone() const {
    const BattleLabel* label = txtHp.Get();
    return !label || BattleFx::GetText(label) == HpText(hp);
}

std::string Player::HpText(int value) { return value == kUnlimitedHp ? std::string() : fmt::format("{}", value); }

Floor* Player::TempFloor() const { return tempFloor.Get(); }

void Player::SetTempFloor(Floor* floor) {
    if (Floor* old = tempFloor.Get()) old->SetHighlight(false);
    tempFloor = floor;
    if (floor) floor->SetHighlight(true);
}

void Player::OnSpawn() {
    enemyToAttack.Reset();
    bossToAttack.Reset();
    enemiesToAttack.clear();
    comboCount = 0;
    seduceCount = 0;
    weapon = WeaponType::None;
    hp = 0;
    hpBefore = 0;
    attackBack = false;
    isDragging = false;
    attackingBoss = false;
    dying_ = false;
    bossBlowPending_ = false;
    SetPace(false, false);
    currentFloor.Reset();
    tempFloor.Reset();
    gameObject()->SetLocalScale(1.0f);
    gameObject()->SetLocalRotation(0);
    if (auto* c = col.Get()) c->SetEnabled(true);
}

Player* Player::Init(int baseHp, GameObject* parent) {
    GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    if (!go) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    go->SetActive(true);
    auto* p = go->GetComponent<Player>();
    p->SetHP(baseHp);
    BattleFx::SetText(p->txtHp.Get(), HpText(baseHp));
    if (auto* gc = GC()) gc->player = p;
    if (parent) go->SetPosition(parent->position());
    go->localZ = -1.1f;
    p->GenerateCharacter();
    return p;
}

void Player::Dress(const engine::FigureData* asset, int headIndex, WeaponType kind, int weaponIndex, bool withWeapon) {
    auto* f = Figure();
    if (f && asset) {
        f->SetData(asset);
        f->Initialize(true);
        engine::Skin custom("custom-skin");
        if (const engine::Skin* head = asset->FindSkin(fmt::format("head/head_{}", headIndex))) custom.AddSkin(*head);
        if (withWeapon)
            if (const engine::Skin* w = asset->FindSkin(fmt::format("weapon/weapon_{}", weaponIndex))) custom.AddSkin(*w);
        f->SetSkin(custom);
        f->state().ClearTracks();
        f->skeleton().SetToSetupPose();
    }
    InitAnimationEvents(kind);
}

void Player::GenerateCharacter() {
    std::string weaponId = "100", skinId = "200";
    if (auto* dc = DataController::Instance()) {
        weaponId = dc->data.GetEquippedItemByCategory(ItemType::Weapon);
        skinId = dc->data.GetEquippedItemByCategory(ItemType::Skin);
    }
    ItemData w = ItemData::GetItem(weaponId);
    ItemData s = ItemData::GetItem(skinId);
    WeaponType kind = w.WeaponType();
    Dress(BattleAssets::Weapon(kind), s.Index(), kind, w.Index(), kind != WeaponType::None);
}

void Player::InitWeapon(WeaponType type, int index) {
    std::string skinId = "200";
    if (auto* dc = DataController::Instance()) skinId = dc->data.GetEquippedItemByCategory(ItemType::Skin);
    Dress(BattleAssets::Weapon(type), ItemData::GetItem(skinId).Index(), type, index, true);
    BattleFx::Anim(Figure(), "getsword", false);
    countStarted_ = false;
    BattleFx::PlaySound("sfx_getitem");
}

void Player::InitAnimationEvents(WeaponType kind) {
    if (auto* f = Figure()) {
        Handle<Player> self(this);
        f->onComplete([self](const std::string& anim) {
            if (auto* p = self.Get()) p->HandleComplete(anim);
        });
        f->onEvent([self](const std::string& anim, const std::string& ev) {
            if (auto* p = self.Get()) p->HandleEvent(anim, ev);
        });
    }
    weapon = kind;
    SetIdle();
}

// --- animations

void Player::SetIdle() { BattleFx::Anim(Figure(), "idle", true); }
void Player::SetDrag() { BattleFx::Anim(Figure(), "drag", true); }
void Player::SetDrop() { BattleFx::Anim(Figure(), "drop", false); }
void Player::SetWalk() { BattleFx::Anim(Figure(), "walk", false); }
void Player::SetOpenChest() { BattleFx::Anim(Figure(), "open_chest", false); }
void Player::SetDance() { BattleFx::Anim(Figure(), "dash_dance", false, false, true); }
void Player::SetRevive() {
    dying_ = false;
    BattleFx::Anim(Figure(), "revive", false);
}

void Player::SetDash(bool seduce) {
    BattleFx::Anim(Figure(), seduce ? "dash_female" : "dash", false);
    seduceCount = 0;
}

void Player::SetAttack() {
    std::string anim = fmt::format("attack{}", engine::Random::Range(1, 4));
    BattleFx::Anim(Figure(), anim, false, true, true);
    comboCount = BattleFx::EventCount(Figure(), anim);
    countStarted_ = false;
}

// The duel's moves keep their drawn pace: the duel's countdown, the wreck towers and the
// boss's flight are timed against them.
void Player::SetAttackBoss() {
    BattleFx::Anim(Figure(), fmt::format("atk_boss{}", engine::Random::Range(1, 3)), false, true, true);
    AtDrawnPace();
}

void Player::SetFinishBoss() {
    std::string anim = fmt::format("combo{}", engine::Random::Range(1, 4));
    BattleFx::Anim(Figure(), anim, false, true, true);
    AtDrawnPace();
    comboCount = BattleFx::EventCount(Figure(), anim);
}

void Player::AtDrawnPace() {
    if (engine::Figure* f = Figure()) f->timeScale = 1;
}

void Player::SetHit2() {
    BattleFx::Anim(Figure(), "hit", false);
    enemyToAttack.Reset();
    BattleFx::PlaySound("sfx_trap");
}

void Player::SetDie() {
    // Two paths may find him dead (the blow that kills him and the end of his own attack): he
    // dies, and is heard dying, once.
    if (dying_) return;
    dying_ = true;
    BattleFx::Anim(Figure(), "die", false, true, true);
    BattleFx::PlaySound("sfx_dead");
}

void Player::PlayScaleUp() {
    BattleFx::Anim(Figure(), "tranform", false);
    AtDrawnPace();
    BattleFx::PlaySound("sfx_getbig");
}

// --- what the floors ask of the hero

void Player::SetPace(bool followUp, bool followed) {
    actionSpeed = followUp ? BattleFx::kFollowUpSpeed : followed ? BattleFx::kChainSpeed : BattleFx::kActionSpeed;
    hpCountSeconds = followUp || followed ? kChainHpCountSeconds : kHpCountSeconds;
}

void Player::CountNow() {
    countStarted_ = true;
    PlayChangeHPEffect();
}

void Player::RetimeMoveInHand() {
    engine::Figure* f = Figure();
    if (!f) return;
    // Loops keep their calm pace and the duel's moves their drawn one.
    if (const engine::TrackEntry* e = f->state().GetCurrent(0); e && !e->loop() && !e->IsComplete() && f->timeScale != 1)
        f->timeScale = actionSpeed;
}

void Player::AttackEnemy(ObjectGame* obj, bool back) {
    enemyToAttack = obj;
    attackBack = back;
    SetAttack();
}

void Player::AttackBoss(Boss* boss) {
    attackingBoss = true;
    bossToAttack = boss;
    // A tap that comes before the last punch's blow landed lands that blow now, so every tap is
    // seen and heard at any pace; the new punch then winds up.
    if (bossBlowPending_) BossBlow();
    SetAttackBoss();
    bossBlowPending_ = true;
}

void Player::BossBlow() {
    bossBlowPending_ = false;
    if (auto* b = bossToAttack.Get()) b->SetHit();
    PlayWeaponSound();
}

void Player::PlayWeaponSound() {
    const char* sound = weapon == WeaponType::None ? "unarm" : weapon == WeaponType::Axe ? "axe" : "gunshot";
    BattleFx::PlaySound(fmt::format("sfx_{}", sound));
}

void Player::OpenChest(ObjectGame* obj) {
    enemyToAttack = obj;
    SetOpenChest();
}

void Player::Dash(const std::vector<Handle<ObjectGame>>& objs) {
    enemiesToAttack = objs;
    SetDash(false);
}

void Player::Seduce(const std::vector<Handle<ObjectGame>>& objs) {
    enemiesToAttack = objs;
    SetDash(true);
}

void Player::SetHit(bool back, ObjectGame* enemy) {
    if (GameObject* fx = BattleFx::SpawnHit(gameObject(), 1.0f)) {
        Handle<GameObject> h(fx);
        engine::Tweens::DelayedCall(1.0f, [h] { BattleFx::Despawn(h.Get()); }, true);
    }
    if (back) {
        enemyToAttack = enemy;
        BattleFx::Anim(Figure(), "hit", false, false, true);
        BattleFx::PlaySound("sfx_unarm");
        BattleFx::Vibrate(50);
    } else {
        SetHP(0);
        PlayChangeHPEffect();
    }
}

// --- animation callbacks

void Player::Blow() {
    GameplayController* gc = GC();
    bool finishing = gc && gc->FinishingBoss();
    if (finishing) {
        if (auto* b = bossToAttack.Get()) b->SetHit();
    } else if (auto* e = enemyToAttack.Get()) {
        e->SetHit();
    }
    int before = comboCount;
    comboCount -= 1;
    if (before != 1) return;
    if (finishing) {
        if (auto* b = bossToAttack.Get()) b->Fly();
        return;
    }
    ObjectGame* e = enemyToAttack.Get();
    if (!e) return;
    if (attackBack) {
        e->playerToAttack = this;
        e->attackBack = false;
        e->SetAttack();
    } else {
        e->SetDie();
        // The fight is decided with the killing blow: the label counts while he swings back to
        // rest, instead of after it, so the wait for the next drag is the fight and not its tail.
        CountNow();
    }
}

void Player::HandleEvent(const std::string& /*animation*/, const std::string& event) {
    GameplayController* gc = GC();
    if (event == "on_atk") {
        ObjectGame* e = enemyToAttack.Get();
        if (e && e->data.type == LevelObjectType::Key) {
            enemyToAttack.Reset();
            BattleFx::Despawn(e->gameObject());
            if (gc)
                if (Floor* lock = gc->LockFloor.Get()) lock->UnlockDoor();
            // The key's floor hears that its occupant is done, like for every other one.
            if (Floor* f = currentFloor.Get()) f->CheckWin();
            return;
        }
        if (e && e->data.type == LevelObjectType::Treasure) {
            e->SetOpenChest();
            return;
        }
        if (gc && gc->FightingBoss()) {
            if (bossBlowPending_) BossBlow();
            return;
        }
        Blow();
        PlayWeaponSound();
    } else if (event == "on_rage") {
        engine::Tweens::Scale(gameObject(), 3.5f, 1.0f).OnComplete([] {
            if (auto* g = GC()) g->StartFightBoss();
        });
        if (auto* cam = CameraController::Instance()) cam->StartZoomOut(1, 22);
        if (gc) gc->PlayBreak();
    } else if (event == "on_slap") {
        BattleFx::PlaySound("slap_girl_3");
        if (seduceCount >= 0 && seduceCount < static_cast<int>(enemiesToAttack.size()))
            if (auto* g = enemiesToAttack[static_cast<size_t>(seduceCount)].Get()) g->SetDance();
        seduceCount += 1;
    } else if (event == "on_chest") {
        if (seduceCount >= 0 && seduceCount < static_cast<int>(enemiesToAttack.size()))
            if (auto* c = enemiesToAttack[static_cast<size_t>(seduceCount)].Get()) c->SetOpenChest();
        seduceCount += 1;
    }
}

void Player::HandleComplete(const std::string& anim) {
    GameplayController* gc = GC();
    if (anim == "dash" || anim == "dash_female" || anim == "open_chest") {
        if (gc) gc->OpenDrag(anim == "open_chest" ? "chest opened" : "run dash done");
        SetIdle();
    } else if (anim == "tranform" || anim == "walk") {
        SetIdle();
    } else if (anim == "hit") {
        ObjectGame* e = enemyToAttack.Get();
        if (CombatRules::IsDead(hp)) {
            // However he got there (a sum that wrapped past the 32-bit range), HP at or below 0
            // is his death: the counter runs down and he dies.
            SetIdle();
            PlayChangeHPEffect();
        } else if (e && e->data.type != LevelObjectType::Trap && e->data.type != LevelObjectType::DivideTrap) {
            attackBack = false;
            SetAttack();
        } else {
            SetIdle();
        }
    } else if (anim == "getsword" || anim == "attack1" || anim == "attack2" || anim == "attack3") {
        SetIdle();
        // Each of these moves starts with the flag down (InitWeapon, SetAttack), so it tells of
        // this move only.
        if (!countStarted_) PlayChangeHPEffect();
    } else if (anim == "combo1" || anim == "combo2" || anim == "combo3") {
        // The finishing combo resolves no floor: it must not hand dragging back while the boss flies.
        // It changes no HP either: a counter started when the number already shows his HP would
        // count again from the last floor's value while the boss flies.
        SetIdle();
        if (!HpCountDone()) PlayChangeHPEffect(false);
    } else if (anim == "drop") {
        if (!isDragging) SetIdle();
    } else if (anim == "atk_boss1" || anim == "atk_boss2") {
        SetIdle();
    } else if (anim == "die") {
        if (gc) gc->CheckLose();
    }
}

// --- the HP counter

void Player::PlayChangeHPEffect(bool report) {
    if (!gameObject()->activeInHierarchy()) {
        // A hero out of the scene has no frames to count on: show the value at once.
        BattleFx::SetText(txtHp.Get(), HpText(hp));
        return;
    }
    StartCoroutine(ChangeHPRoutine(report));
}

engine::Routine Player::ChangeHPRoutine(bool report) {
    const int32_t target = hp;
    const int32_t from = hpBefore;
    const bool increase = from < target;
    double value = from < 0 ? 0.0 : static_cast<double>(from);
    float dt = engine::Time::deltaTime();
    if (dt <= 0) dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) dt = 1.0f / 60;
    const double step = static_cast<double>(dt) *
                        std::fabs(static_cast<double>(target) - static_cast<double>(from)) / hpCountSeconds;
    if (step > 0) {
        while (increase ? value < target : value > target) {
            value = increase ? std::min<double>(value + step, target) : std::max<double>(value - step, target);
            BattleFx::SetText(txtHp.Get(), HpText(static_cast<int32_t>(std::trunc(value))));
            co_await engine::NextFrame();
        }
    }
    BattleFx::SetText(txtHp.Get(), HpText(target));
    if (CombatRules::IsDead(hp)) {
        GameplayController* gc = GC();
        DataController* dc = DataController::Instance();
        bool intro = gc && dc && dc->Level() == 0 && gc->playMode == PlayMode::Normal;
        if (intro) {
            if (auto* cam = CameraController::Instance()) cam->ZoomInPlayer(gc->player ? gc->player->gameObject() : nullptr);
            // The curtain is closed before the next level replaces this one (2 s after the
            // death, GameplayController::CheckLose), so the change never shows as a cut.
            engine::Tweens::DelayedCall(1.2f, [] {
                if (auto* g = GC()) g->IntroFadeOut();
            }, true);
        }
        SetDie();
    } else if (report) {
        if (auto* gc = GC()) gc->OpenDrag("resolution done");
        if (Floor* f = currentFloor.Get()) f->CheckWin();
    }
}

// --- drag and drop

void Player::OnPointerDown(const engine::PointerEvent&) {
    GameplayController* gc = GC();
    if (!gc || !gc->CanDragPlayer() || isDragging) return;
    isDragging = true;
    liftedFrom_ = gameObject()->localPosition();
    if (auto* c = col.Get()) c->SetEnabled(false);
    SetDrag();
    gc->ShowAvailableFloors();
}

namespace {
// Floors counted from the bottom of their tower as 1.
int FloorNumber(Floor* f) {
    Tower* t = f->tower.Get();
    if (!t) return 0;
    for (size_t i = 0; i < t->floors.size(); ++i)
        if (t->floors[i].Get() == f) return static_cast<int>(i) + 1;
    return 0;
}
}  // namespace

void Player::SetHP(int value) {
    GameTrace::HpChanged(hp, value);
    hpBefore = hp;
    hp = value;
}

void Player::OnPointerUp(const engine::PointerEvent&) {
    if (!isDragging) return;
    GameplayController* gc = GC();
    if (gc && gc->CanDragPlayer()) {
        SetDrop();
        AfterDrop();
        return;
    }
    // Dragging closed while he was held: he is put back where he stood and the drop is not
    // taken, but he never stays in the air or untouchable.
    CancelDrag();
}

void Player::CancelDrag() {
    isDragging = false;
    if (auto* c = col.Get()) c->SetEnabled(true);
    SetTempFloor(nullptr);
    ResetPosition();
    if (auto* f = Figure(); f && f->state().GetCurrent(0) && f->state().GetCurrent(0)->name() == "drag") SetIdle();
    if (auto* gc = GC()) gc->HideAvailableFloors();
}

void Player::Update() {
    // The floor he stands on gives his number its lane (after this); anywhere else it has none.
    if (auto* label = txtHp.Get()) label->ClearLane();
    if (!isDragging) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vec2 w = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    // Held with his feet just above the finger: the numbers under the finger stay in view.
    gameObject()->SetPosition({w.x, w.y + kDragLift});
    gameObject()->localZ = -1;
}

void Player::ResetPosition() {
    gameObject()->SetLocalPosition({0, 0});
    gameObject()->localZ = -0.1f;
}

void Player::AfterDrop() {
    if (auto* c = col.Get()) c->SetEnabled(true);
    isDragging = false;
    Floor* target = TempFloor();
    if (!target) {
        // A cancelled drop: back to the very place he was lifted from.
        gameObject()->SetLocalPosition(liftedFrom_);
        gameObject()->localZ = -0.1f;
        return;
    }
    Floor* from = currentFloor.Get();
    if (!target->Locking()) {
        if (auto* gc = GC()) GameTrace::Drop(gc->IndexOfTower(target->tower.Get()), FloorNumber(target));
        if (from) from->PlayerLeaveRoom(target != from);
        currentFloor = target->PlayerJoinRoom(this);
    }
    // Dropped back into the room he stands in (or onto a locked one): where he stood.
    if (target == from || target->Locking()) {
        gameObject()->SetLocalPosition(liftedFrom_);
        gameObject()->localZ = -0.1f;
    } else {
        ResetPosition();
    }
    if (auto* gc = GC()) gc->HideAvailableFloors();
}

void Player::RemapReferences(const engine::CloneMap& map) {
    map.Remap(skeleton);
    map.Remap(enemyToAttack);
    map.Remap(bossToAttack);
    map.Remap(enemiesToAttack);
    map.Remap(txtHp);
    map.Remap(col);
    map.Remap(currentFloor);
    map.Remap(tempFloor);
}
