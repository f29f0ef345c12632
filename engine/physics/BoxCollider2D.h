#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A box in the object's space (turned and scaled with it), centred on offset.
class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
public:
    Vec2 size{1, 1};
    void BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const override;
    void GeometryKey(std::vector<float>& out) const override { out = {offset.x, offset.y, size.x, size.y}; }
};

}  // namespace engine
