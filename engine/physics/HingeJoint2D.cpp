/*
 * Builds a Box2D revolute joint from world anchors, converting limits and motor speed from degrees
 * to radians and measuring angles from the pose at creation.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 wa, Vec2 wb) {
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint({wa.x, wa.y});
    def.localAnchorB = b->GetLocalPoint({wb.x, wb.y});
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision;
    def.enableLimit = useLimits;
    // Box2D needs the lower limit first, so 30 and -10 become -10 to 30.
    def.lowerAngle = std::min(lowerAngle, upperAngle) * kDeg2Rad;
    def.upperAngle = std::max(lowerAngle, upperAngle) * kDeg2Rad;
    def.enableMotor = useMotor;
    def.motorSpeed = motorSpeed * kDeg2Rad;
    def.maxMotorTorque = maxMotorTorque;
    return world.CreateJoint(&def);
}

}  // namespace engine
