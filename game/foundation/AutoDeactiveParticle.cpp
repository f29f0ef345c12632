/*
 * Start looks up the particle effect and Update polls it. Without an effect nothing is
 * deactivated; without a parent, the object itself is.
 */
#include "game/foundation/AutoDeactiveParticle.h"

#include "engine/scene/GameObject.h"

namespace Corvane::Tools {

void AutoDeactiveParticle::Start() { ps = gameObject()->GetComponent<engine::ParticleEffect>(); }
void AutoDeactiveParticle::Update() {
    if (ps && !ps->IsAlive()) (isGotParrent && gameObject()->parent() ? gameObject()->parent() : gameObject())->SetActive(false);
}

}  // namespace Corvane::Tools
