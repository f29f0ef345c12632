/*
 * Carries the giant boss from a pooled copy through his flight to the end of the level. Init
 * prepares the copy, Fly starts the knock-away, and Update launches the body once the flying flag
 * is raised and schedules the fall. Landing stops the body and schedules the win. Both delayed
 * steps hold a handle and check it again when they run, because the boss may have left play by
 * then.
 */
#include "game/battle/Boss.h"
#include "game/foundation/SpawnTemplatePreloader.h"

#include <fmt/format.h>

#include "engine/figure/BoneFollower.h"
#include "engine/figure/Figure.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleFx.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LevelHud.h"
#include "game/foundation/SmartPool.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/Vibration.h"

void Boss::RemapReferences(const engine::CloneMap& map) {
    ObjectGame::RemapReferences(map);
    map.Remap(boneFollow);
    map.Remap(body);
}

// Copies are reused, so the last flight's dynamic body, speed and flags must be cleared here. The
// body stays kinematic until Update launches it.
void Boss::OnSpawn() {
    ObjectGame::OnSpawn();
    flying = false;
    died = false;
    flown_ = false;
    if (auto* b = body.Get()) {
        b->SetBodyType(engine::RigidbodyType2D::Kinematic);
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
}

// Runs on the template, so the setup is written to the copy b and never to this object. Returns
// null when the pool gives no object or the object has no Boss.
Boss* Boss::Init(int hp, engine::GameObject* parent) {
    engine::GameObject* go = SmartPool::Instance()->Spawn(gameObject(), parent);
    Boss* b = go ? go->GetComponent<Boss>() : nullptr;
    if (!b) return nullptr;
    // The pool keeps a copy's size in the world from its last parent: here it is a
    // plain part of this level, whatever scale the level stands at.
    go->SetLocalScale(1.0f);
    b->data = ObjectData(LevelObjectType::BigBoss, hp);
    b->flying = false;
    b->died = false;
    b->flown_ = false;
    BattleFx::SetText(b->txtQty.Get(), fmt::format("{}", hp));
    auto* gc = GameplayController::Instance();
    if (gc && gc->playMode == PlayMode::Challenge) b->SetSkeletonDataAsset(gc->ChallengeLevel());
    else b->SetRandomSkeletonDataAsset();
    if (auto* follow = b->boneFollow.Get()) {
        follow->figure = b->ske.Get();
        follow->SetBone("bb");
    }
    return b;
}

void Boss::Fly() {
    // One flight per spawn: a repeated call would take the camera and play the sound again.
    if (flown_) return;
    flown_ = true;
    if (auto* follow = boneFollow.Get()) CameraController::Instance()->SetCameraParent(follow->gameObject());
    if (auto* hud = LevelHud::Find()) hud->ShowTowerCount();
    SetFly();
    SoundController::Instance()->PlaySound("sfx_boss_die");
}

void Boss::Update() {
    if (!flying) return;
    // The flag is a request used up by the first frame that sees it, so the push and the fall
    // timer happen once for each time it is raised.
    flying = false;
    if (auto* b = body.Get()) {
        // Has to come before the push, since a kinematic body does not respond to forces.
        b->SetBodyType(engine::RigidbodyType2D::Dynamic);
        b->AddForce({speed, 0});
    }
    // Read at launch, because BossDuel::BreakTower lowers the count during the flight. With 12
    // towers the fall is called after 2.4 seconds.
    int towers = GameplayController::Instance()->towerCount;
    engine::Handle<Boss> self(this);
    engine::Tweens::DelayedCall(FlightTime(towers), [self] {
        if (auto* b = self.Get(); b && b->gameObject()->activeInHierarchy()) b->SetFlyDown();
    }, true);
}

void Boss::OnDieDown() {
    ObjectGame::OnDieDown();
    Vibration::Vibrate(100);
    CameraController::Instance()->ShakeCamera(6, 0.3f, 0.05f);
}

void Boss::OnCompleteDieDown() {
    ObjectGame::OnCompleteDieDown();
    if (auto* b = body.Get()) {
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
    SoundController::Instance()->PlaySound("sfx_down");
    BattleFx::SpawnEffect(Corvane::Tools::EffectFolder::kBossLanding, gameObject());
    engine::Handle<Boss> self(this);
    engine::Tweens::DelayedCall(2, [self] {
        // The level may have been left (or another started) meanwhile: only this boss's level
        // ends here.
        Boss* b = self.Get();
        auto* gc = GameplayController::Instance();
        if (!b || !b->gameObject()->activeInHierarchy() || gc->boss.Get() != b) return;
        // The camera was attached to this boss's bone follower in Fly, so it is released before
        // the level is cleared.
        CameraController::Instance()->UnsetCameraParent();
        gc->ReportLevelEnd("win");
        if (auto* hud = LevelHud::Find()) hud->OnOpenWinPanel();
        gc->Clear(true);
    }, true);
}
