#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

// Pins the bodies together at the anchor and lets them turn about it, within limits if asked
// (degrees, relative to the angle when the joint was made), driven by a motor if asked.
class HingeJoint2D : public ComponentOf<HingeJoint2D, Joint2D> {
public:
    bool useLimits = false;
    float lowerAngle = 0;
    float upperAngle = 0;
    bool useMotor = false;
    float motorSpeed = 0;  // degrees per second
    float maxMotorTorque = 10000;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 worldAnchorA, Vec2 worldAnchorB) override;
};

}  // namespace engine
