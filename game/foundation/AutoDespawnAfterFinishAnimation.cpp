/*
 * Awake looks for an animator among the children unless one is assigned; each enabling with
 * PlayOnAwake set then starts the coroutine that plays, waits and despawns.
 */
#include "game/foundation/AutoDespawnAfterFinishAnimation.h"

#include "engine/scene/GameObject.h"
#include "game/foundation/SmartPool.h"

namespace Corvane::Tools {

void AutoDespawnAfterFinishAnimation::Awake() {
    if (!Animator) Animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

void AutoDespawnAfterFinishAnimation::OnEnable() {
    if (PlayOnAwake) StartCoroutine(Retire());
}

engine::Routine AutoDespawnAfterFinishAnimation::Retire() {
    if (engine::Animator* anim = Animator.Get()) {
        anim->Play(animationName);
        if (delay == 0)
            if (const auto* st = anim->CurrentState(0)) delay = st->length;
    }
    // Without an animator or a current state, a delay of 0 stays 0 here.
    co_await engine::WaitForSeconds(delay);
    SmartPool::Instance()->Despawn(gameObject());
}

}  // namespace Corvane::Tools
