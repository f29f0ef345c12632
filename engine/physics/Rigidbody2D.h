#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Joint;

namespace engine {

class PhysicsSystem;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

namespace RigidbodyConstraints2D {
inline constexpr unsigned None = 0;
inline constexpr unsigned FreezePositionX = 1;
inline constexpr unsigned FreezePositionY = 2;
inline constexpr unsigned FreezeRotation = 4;
inline constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY;
inline constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints2D

// A physics body on its object. The body exists while the component is enabled on an active
// object (a template or an inactive object has none); colliders on the object and below it attach
// to it. Moving the object teleports the body; a simulated body writes its pose back to the
// object after every step. Settings made before the body exists are applied when it is created.
class Rigidbody2D : public ComponentOf<Rigidbody2D> {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

    // Mass in kilograms. With useAutoMass the colliders' density and area decide it instead.
    float mass() const;
    void SetMass(float m);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned c);
    bool freezeRotation() const { return (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0; }
    void SetFreezeRotation(bool on);
    // Continuous collision for fast movers.
    bool isBullet() const { return bullet_; }
    void SetBullet(bool on);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSecond);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to the position (or rotation) over the next physics step, pushing what is in
    // the way, rather than teleporting it.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float worldDegrees);

    Vec2 position() const;
    float rotation() const;  // degrees
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void WakeUp();
    void Sleep();
    // The body currently simulated for this component (null when it has none).
    b2Body* body() const { return body_; }
    bool HasBody() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void ApplySettings();
    void ApplyMass();

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = RigidbodyConstraints2D::None;
    bool bullet_ = false;
    Vec2 velocity_{};
    float angularVelocity_ = 0;

    // Live state, owned by the physics system.
    PhysicsSystem* system_ = nullptr;
    b2Body* body_ = nullptr;
    Vec2 writtenPosition_{};
    float writtenRotation_ = 0;
    bool hasMoveTarget_ = false;
    Vec2 moveTarget_{};
    bool hasRotateTarget_ = false;
    float rotateTarget_ = 0;
    b2Joint* constraintJoint_ = nullptr;  // holds the frozen axes
    bool awakeBeforeStep_ = true;
};

}  // namespace engine
