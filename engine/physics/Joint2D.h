#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

// Ties the body of its object to connectedBody (or to a fixed point of the world when that is
// empty). anchor is in the object's space; connectedAnchor in the connected body's object space,
// or in world units when there is no connected body. With autoConfigureConnectedAnchor the
// connected anchor is taken where the anchor is when the joint is made. The joint exists while
// it is enabled and both bodies exist; it comes back when a body it lost is created again.
class Joint2D : public Component {
public:
    Joint2D() = default;
    Joint2D(const Joint2D& o);
    ~Joint2D() override;

    Handle<Rigidbody2D> connectedBody;
    Vec2 anchor{};
    Vec2 connectedAnchor{};
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    Rigidbody2D* attachedRigidbody() const;
    bool IsInWorld() const { return joint_ != nullptr; }
    // The force the joint applied in the last step, in newtons.
    Vec2 reactionForce() const;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    // Makes the Box2D joint between a and b with the anchors in world units.
    virtual b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 worldAnchorA, Vec2 worldAnchorB) = 0;

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool dirty_ = true;
};

}  // namespace engine
