/*
 * Registers a joint with the physics system while enabled; the Box2D joint itself is made later,
 * at a sync, once the bodies it needs exist. Until then joint_ is null and reactionForce returns
 * zero.
 */
#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

// system_, joint_ and dirty_ keep their defaults, so a copy never shares the original's Box2D
// joint.
Joint2D::Joint2D(const Joint2D& o)
    : Component(o),
      connectedBody(o.connectedBody),
      anchor(o.anchor),
      connectedAnchor(o.connectedAnchor),
      autoConfigureConnectedAnchor(o.autoConfigureConnectedAnchor),
      enableCollision(o.enableCollision) {}

Joint2D::~Joint2D() {
    if (system_) system_->RemoveJoint(this);
}

void Joint2D::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Find()) s->AddJoint(this);
}

void Joint2D::OnDisable() {
    if (system_) system_->RemoveJoint(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    for (auto* r : gameObject()->GetComponents<Rigidbody2D>())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

void Joint2D::RemapReferences(const CloneMap& map) { map.Remap(connectedBody); }

Vec2 Joint2D::reactionForce() const {
    if (!joint_ || !system_) return {};
    // Box2D takes the inverse step to turn an impulse into a force: 0.02 gives 50.
    float inv = system_->fixedDeltaTime > 0 ? 1.0f / system_->fixedDeltaTime : 0;
    b2Vec2 f = joint_->GetReactionForce(inv);
    return {f.x, f.y};
}

}  // namespace engine
