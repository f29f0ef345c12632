/*
 * Welds two bodies at world anchors, keeping the angle between them at creation as the rest angle.
 */
#include "engine/physics/FixedJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

b2Joint* FixedJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 wa, Vec2 wb) {
    b2WeldJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint({wa.x, wa.y});
    def.localAnchorB = b->GetLocalPoint({wb.x, wb.y});
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision;
    // Stiffness and damping stay zero, which means rigid, unless a frequency is given.
    if (frequency > 0) b2AngularStiffness(def.stiffness, def.damping, frequency, dampingRatio, a, b);
    return world.CreateJoint(&def);
}

}  // namespace engine
