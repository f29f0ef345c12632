#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A simple polygon (convex or not, any number of points, either winding) in the object's space,
// moved by offset. It is split into convex pieces for the world.
class PolygonCollider2D : public ComponentOf<PolygonCollider2D, Collider2D> {
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    void SetPath(std::vector<Vec2> pts) { points = std::move(pts); }
    void BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const override;
    void GeometryKey(std::vector<float>& out) const override {
        out = {offset.x, offset.y};
        for (Vec2 p : points) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
    }

    // Convex pieces (each at most 8 points) of a simple polygon; empty when it is degenerate.
    static std::vector<std::vector<Vec2>> Decompose(const std::vector<Vec2>& polygon);
};

}  // namespace engine
