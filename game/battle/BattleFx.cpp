/*
 * Gathers the battle's calls to labels, figures, sound, camera and pooled effects behind stateless
 * helpers. Label, figure and object arguments may be null, and the helpers then return without
 * acting or hand back an empty result. Spawning goes through the object pool: SpawnHit builds on
 * SpawnEffect for its sparks, and Despawn returns an object to the same pool.
 */
#include "game/battle/BattleFx.h"

#include "engine/figure/Figure.h"
#include "engine/scene/GameObject.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/Boss.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/foundation/SmartPool.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/foundation/Tools.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/Vibration.h"
#include "game/battle/templates/BattleLabel.h"

void BattleFx::SetText(BattleLabel* label, const std::string& text) {
    if (label) label->text = text;
}

std::string BattleFx::GetText(const BattleLabel* label) { return label ? label->text : std::string(); }

void BattleFx::Anim(engine::Figure* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    if (!figure || !figure->data()) return;
    // The fight's one-shot moves (blows, hits, deaths, pick-ups) play brisk, so that a drop
    // comes back to the player in about a second; loops (idle, the drag) keep their calm pace,
    // and so does the giant boss, whose duel and flight are timed against his moves.
    engine::GameObject* go = figure->gameObject();
    float speed = kActionSpeed;
    // Boss derives from ObjectGame, so he has to be picked out before the occupant branch, which
    // would give him an occupant's actionSpeed.
    if (loop || go->GetComponentInParent<Boss>())
        speed = 1.0f;
    else if (const Player* hero = go->GetComponentInParent<Player>())
        speed = hero->actionSpeed;
    else if (const ObjectGame* occupant = go->GetComponentInParent<ObjectGame>())
        speed = occupant->actionSpeed;
    // The pace stays on the figure, so it is written on each call: a loop started after a blow at
    // 2.2 goes back to 1.
    figure->timeScale = speed;
    Corvane::Tools::Tools::SetAnim(figure, anim, loop, resetBone, clearTrack);
}

int BattleFx::EventCount(const engine::Figure* figure, const std::string& anim) {
    if (!figure || !figure->data()) return 0;
    return figure->data()->EventCount(anim);
}

void BattleFx::PlaySound(const std::string& name) {
    if (auto* s = SoundController::Instance()) s->PlaySound(name);
}

void BattleFx::Vibrate(int milliseconds) { Vibration::Vibrate(milliseconds); }

void BattleFx::ShakeCamera() {
    if (auto* c = CameraController::Instance()) c->ShakeCamera();
}

engine::GameObject* BattleFx::SpawnEffect(const char* folder, const engine::GameObject* at, engine::Vec2 local) {
    auto* gc = GameplayController::HasInstance() ? GameplayController::Instance() : nullptr;
    if (!at || !gc) return nullptr;
    // The object at gives the place and not the parent, so the effect does not follow it
    // afterwards.
    return Corvane::Tools::SpawnEffect(folder, gc->gameObject(), at->WorldMatrix().Apply(local));
}

engine::GameObject* BattleFx::SpawnHit(engine::GameObject* parent, float scale) {
    engine::GameObject* tmpl = BattleAssets::HitTemplate();
    if (!tmpl || !parent) return nullptr;
    // The sparks are a separate effect whose result is ignored, so a flash can still appear when
    // they could not be spawned.
    SpawnEffect(Corvane::Tools::EffectFolder::kHitSparks, parent, {0, 1.3f});
    engine::GameObject* fx = SmartPool::Instance()->Spawn(tmpl, parent);
    if (!fx) return nullptr;
    fx->SetLocalPosition({0, 1.3f});
    fx->SetLocalScale(scale);
    // The first child is scaled on top of its parent: a scale of 1.5 shows it at 2.25.
    if (fx->childCount() > 0) fx->GetChild(0)->SetLocalScale(scale);
    return fx;
}

void BattleFx::Despawn(engine::GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* pool = SmartPool::Instance()) pool->Despawn(obj);
}
