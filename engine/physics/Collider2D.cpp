/*
 * Registers a collider with the physics system while it is enabled and answers queries from the
 * fixtures that system builds for it. Enabling only queues the collider: fixtures appear at the
 * next sync, which OverlapPoint forces for itself, whereas bounds reads whatever was last built.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <atomic>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Collider2D::Collider2D() : id_(g_nextId++) {}

// Copies carry the settings; the copy enters the world on its own when it wakes.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o),
      offset(o.offset),
      isTrigger(o.isTrigger),
      density(o.density),
      friction(o.friction),
      bounciness(o.bounciness),
      id_(g_nextId++) {}

// Removal clears system_, so destroying a collider that was already disabled does nothing more.
Collider2D::~Collider2D() {
    if (system_) system_->RemoveCollider(this);
}

void Collider2D::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Find()) s->AddCollider(this);
}

void Collider2D::OnDisable() {
    if (system_) system_->RemoveCollider(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (rigidbody_) return rigidbody_;
    // Before the first build rigidbody_ is null, so the hierarchy is searched upwards instead.
    for (GameObject* g = gameObject(); g; g = g->parent())
        for (auto* r : g->GetComponents<Rigidbody2D>())
            if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    if (system_) system_->SyncTransforms();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

Rect Collider2D::bounds() const {
    if (fixtures_.empty() || !body_) return {};
    // Shapes are stored in body space, so each box is computed through the body's current
    // transform.
    auto boxOf = [&](const b2Fixture* f) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body_->GetTransform(), 0);
        return box;
    };
    b2AABB total = boxOf(fixtures_.front());
    for (std::size_t i = 1; i < fixtures_.size(); ++i) total.Combine(boxOf(fixtures_[i]));
    return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
            total.upperBound.y - total.lowerBound.y};
}

}  // namespace engine
