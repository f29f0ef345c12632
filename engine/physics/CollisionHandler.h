#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// What a collision callback learns about the contact.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, null for a static collider
    Vec2 point;                           // a contact point in world units (when touching began)
    Vec2 normal;                          // from the receiver towards the other collider
    Vec2 relativeVelocity;                // the other's velocity minus the receiver's
};

// Implemented by components that want to know about contacts of the colliders of their object
// (or of the colliders attached to the object's body). Calls come after the physics step that
// found the contact, on the main thread; a trigger fires enter once when the overlap begins and
// exit once when it ends (or when one of the two colliders is disabled). A kinematic body reports
// triggers it overlaps (static or kinematic ones too); solid contacts need a dynamic body.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
