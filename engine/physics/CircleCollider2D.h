#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle centred on offset; a non-uniform scale uses the larger axis.
class CircleCollider2D : public ComponentOf<CircleCollider2D, Collider2D> {
public:
    float radius = 0.5f;
    void BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const override;
    void GeometryKey(std::vector<float>& out) const override { out = {offset.x, offset.y, radius}; }
};

}  // namespace engine
