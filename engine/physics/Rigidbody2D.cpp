/*
 * Keeps a body's settings in members and mirrors them onto a Box2D body while one exists. Setters
 * store the value first, so settings given before the body is made are not lost; getters for
 * motion and pose read the live body and otherwise fall back to the stored value or the game
 * object. Enabling registers with the physics system, disabling and destruction unregister. Angles
 * are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Copies carry the settings; the copy makes its own body when it wakes.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentOf<Rigidbody2D>(o),
      type_(o.type_),
      mass_(o.mass_),
      useAutoMass_(o.useAutoMass_),
      gravityScale_(o.gravityScale_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      constraints_(o.constraints_),
      bullet_(o.bullet_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {}

// The system keeps raw pointers to its bodies, so a component destroyed while registered must take
// itself out.
Rigidbody2D::~Rigidbody2D() {
    if (system_) system_->RemoveBody(this);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Find()) s->AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (system_) system_->RemoveBody(this);
}

// Changing the type or the fixed rotation makes Box2D recompute the mass from the fixtures, so a
// caller that changes either must run ApplyMass afterwards. The drag setters need not, as Box2D
// ignores an unchanged type or rotation flag.
void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    switch (type_) {
        case RigidbodyType2D::Dynamic: body_->SetType(b2_dynamicBody); break;
        case RigidbodyType2D::Kinematic: body_->SetType(b2_kinematicBody); break;
        case RigidbodyType2D::Static: body_->SetType(b2_staticBody); break;
    }
    body_->SetGravityScale(gravityScale_);
    body_->SetLinearDamping(std::max(0.0f, drag_));
    body_->SetAngularDamping(std::max(0.0f, angularDrag_));
    body_->SetFixedRotation(freezeRotation());
    body_->SetBullet(bullet_);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures' densities, so that repeated calls do not scale an already
    // scaled inertia.
    body_->ResetMassData();
    if (useAutoMass_ || mass_ <= 0) return;
    // If the fixtures give mass 2 and inertia 3 and mass_ is 6, the inertia becomes 9.
    b2MassData md;
    body_->GetMassData(&md);
    // Keep the colliders' centre and the shape of their inertia, at the mass asked for.
    if (md.mass > 0) md.I *= mass_ / md.mass;
    else md.I = 0;
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    if (t == type_) return;
    type_ = t;
    if (body_) {
        // The type goes first because ApplyMass does nothing unless the Box2D body is already
        // dynamic.
        ApplySettings();
        ApplyMass();
        if (system_) system_->RebuildConstraintJoint(this);
        body_->SetAwake(true);
    }
}

float Rigidbody2D::mass() const {
    // The automatic mass is not copied into mass_, so without a body the stored value is returned
    // instead.
    if (body_ && useAutoMass_) return body_->GetMass();
    return mass_;
}
void Rigidbody2D::SetMass(float m) {
    // The floor keeps the mass positive; ApplyMass takes zero or less as a request for the
    // automatic mass.
    mass_ = std::max(1e-4f, m);
    useAutoMass_ = false;
    ApplyMass();
}
void Rigidbody2D::SetUseAutoMass(bool on) {
    useAutoMass_ = on;
    ApplyMass();
}
void Rigidbody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    if (body_) {
        body_->SetGravityScale(g);
        body_->SetAwake(true);
    }
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    ApplySettings();
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    ApplySettings();
}
void Rigidbody2D::SetConstraints(unsigned c) {
    constraints_ = c & RigidbodyConstraints2D::FreezeAll;
    if (body_) {
        body_->SetFixedRotation(freezeRotation());
        // A changed rotation flag resets the mass data, so an explicit mass has to be put back.
        ApplyMass();
        if (system_) system_->RebuildConstraintJoint(this);
    }
}
void Rigidbody2D::SetFreezeRotation(bool on) {
    SetConstraints(on ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                      : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}
void Rigidbody2D::SetBullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        // A zero velocity leaves a sleeping body asleep.
        if (v.SqrLength() > 0) body_->SetAwake(true);
    }
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float w) {
    angularVelocity_ = w;
    if (body_) {
        body_->SetAngularVelocity(w * kDeg2Rad);
        if (w != 0) body_->SetAwake(true);
    }
}

// Without a body the push is dropped, not stored. An impulse changes the velocity at once, 2 on a
// mass of 4 adding 0.5, while a force acts over the next step.
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter({f.x, f.y}, true);
    else body_->ApplyForceToCenter({f.x, f.y}, true);
}
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse({f.x, f.y}, {p.x, p.y}, true);
    else body_->ApplyForce({f.x, f.y}, {p.x, p.y}, true);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(t, true);
    else body_->ApplyTorque(t, true);
}

void Rigidbody2D::MovePosition(Vec2 p) {
    if (!body_) {
        if (gameObject()) gameObject()->SetPosition(p);
        return;
    }
    // The target is only recorded here, so position() still gives the old pose right after the
    // call, and a second call before the target is used replaces the first.
    hasMoveTarget_ = true;
    moveTarget_ = p;
}
void Rigidbody2D::MoveRotation(float deg) {
    if (!body_) {
        if (gameObject()) gameObject()->SetRotation(deg);
        return;
    }
    hasRotateTarget_ = true;
    rotateTarget_ = deg;
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return gameObject() ? gameObject()->position() : Vec2{};
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}
float Rigidbody2D::rotation() const {
    if (!body_) return gameObject() ? gameObject()->rotation() : 0;
    return body_->GetAngle() * kRad2Deg;
}
// Without a body there is nothing to simulate, so it counts as asleep.
bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : true; }
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

}  // namespace engine
