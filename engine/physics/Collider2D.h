#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

// One convex piece of a collider, in the coordinates of the body it is attached to.
struct ColliderShape {
    bool circle = false;
    Vec2 center;          // circle
    float radius = 0;     // circle
    std::vector<Vec2> points;  // convex polygon, at most 8 points
    bool operator==(const ColliderShape&) const = default;
};

// The shape of an object for the physics world, for triggers and for pointer hits. It attaches to
// the nearest enabled Rigidbody2D on its object or above it; without one it is static, placed
// where its object is. It exists in the world only while it is enabled on an active object, and
// the world follows changes of its settings and of its object's transform at the next physics
// step or query.
class Collider2D : public Component {
public:
    Collider2D();
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    Vec2 offset{};
    bool isTrigger = false;
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;

    Rigidbody2D* attachedRigidbody() const;
    // True when the world point lies inside the collider as the world has it now.
    bool OverlapPoint(Vec2 worldPoint) const;
    // World-space bounds of the collider's shapes (empty when it is not in the world).
    Rect bounds() const;
    bool IsInWorld() const { return !fixtures_.empty(); }
    // A number unique to this collider for the life of the process.
    uint64_t id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

    // The collider's pieces in the frame given by toBody (the collider object's local space ->
    // the body's space). Empty when the shape is degenerate.
    virtual void BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const = 0;
    // The geometry settings as numbers, so a change to them is noticed without building shapes.
    virtual void GeometryKey(std::vector<float>& out) const { out = {offset.x, offset.y}; }

private:
    friend class PhysicsSystem;
    uint64_t id_;
    PhysicsSystem* system_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    b2Body* body_ = nullptr;          // the body the fixtures are on
    bool ownsBody_ = false;            // a static body of its own
    Rigidbody2D* rigidbody_ = nullptr;  // the component whose body carries it, if any
    std::vector<ColliderShape> builtShapes_;
    // The object's world matrix and its body frame's pose when the shapes were last checked:
    // unchanged, with unchanged settings, there is nothing to rebuild or move.
    Affine checkedMatrix_;
    Vec2 checkedFramePos_;
    float checkedFrameRot_ = 0;
    bool checked_ = false;
    std::vector<float> checkedGeometry_;
    bool builtTrigger_ = false;
    float builtDensity_ = 0, builtFriction_ = 0, builtBounciness_ = 0;
    bool dirty_ = true;
    uint64_t enabledSerial_ = 0;
    // The rigidbody found for it, and the structure and bodies it was found among.
    Rigidbody2D* foundRigidbody_ = nullptr;
    uint64_t foundStructure_ = 0, foundBodies_ = 0;
    bool foundKept_ = false;
};

}  // namespace engine
