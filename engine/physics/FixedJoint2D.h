#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

// Holds the two bodies at their relative position and angle; a frequency above 0 makes it springy.
class FixedJoint2D : public ComponentOf<FixedJoint2D, Joint2D> {
public:
    float frequency = 0;
    float dampingRatio = 0;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 worldAnchorA, Vec2 worldAnchorB) override;
};

}  // namespace engine
