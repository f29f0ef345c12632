/*
 * Produces one circle in body space; the negated comparison also rejects a NaN radius, so a
 * degenerate circle adds no shape.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const {
    float r = std::fabs(radius) * std::max(toBody.ScaleX(), toBody.ScaleY());
    if (!(r > 1e-4f)) return;
    ColliderShape s;
    s.circle = true;
    s.center = toBody.Apply(offset);
    s.radius = r;
    out.push_back(std::move(s));
}

}  // namespace engine
