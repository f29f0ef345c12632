/*
 * Turns the box's offset and size into one four-point polygon in body space, adding nothing when a
 * side is about zero or NaN.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

void BoxCollider2D::BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const {
    if (!(std::fabs(size.x) > 1e-4f && std::fabs(size.y) > 1e-4f)) return;
    Vec2 h = size * 0.5f;
    ColliderShape s;
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        s.points.push_back(toBody.Apply(offset + corner));
    out.push_back(std::move(s));
}

}  // namespace engine
