#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

// Keeps the anchors at a distance (taken when the joint is made with autoConfigureDistance);
// with maxDistanceOnly it is a rope that only stops them moving further apart.
class DistanceJoint2D : public ComponentOf<DistanceJoint2D, Joint2D> {
public:
    float distance = 1;
    bool autoConfigureDistance = true;
    bool maxDistanceOnly = false;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 worldAnchorA, Vec2 worldAnchorB) override;
};

}  // namespace engine
