/*
 * Builds a Box2D distance joint from world anchors: a rod with equal minimum and maximum length,
 * or a rope whose minimum is 0.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <box2d/box2d.h>

#include <cfloat>

namespace engine {

b2Joint* DistanceJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 wa, Vec2 wb) {
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint({wa.x, wa.y});
    def.localAnchorB = b->GetLocalPoint({wb.x, wb.y});
    def.collideConnected = enableCollision;
    if (autoConfigureDistance) distance = Vec2::Distance(wa, wb);
    // Coincident anchors would give length 0, so b2_linearSlop is the shortest length used.
    def.length = distance > b2_linearSlop ? distance : b2_linearSlop;
    def.maxLength = def.length;
    def.minLength = maxDistanceOnly ? 0.0f : def.length;
    return world.CreateJoint(&def);
}

}  // namespace engine
