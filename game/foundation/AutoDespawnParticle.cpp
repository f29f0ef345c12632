/*
 * Update polls the effect found in Start and, once it ends, despawns the parent if wanted and
 * present, otherwise the object itself.
 */
#include "game/foundation/AutoDespawnParticle.h"

#include "engine/scene/GameObject.h"
#include "game/foundation/SmartPool.h"

namespace Corvane::Tools {
void AutoDespawnParticle::Start() { ps = gameObject()->GetComponent<engine::ParticleEffect>(); }
void AutoDespawnParticle::Update() {
    if (ps && !ps->IsAlive()) SmartPool::Instance()->Despawn(isGotParrent && gameObject()->parent() ? gameObject()->parent() : gameObject());
}

}  // namespace Corvane::Tools
