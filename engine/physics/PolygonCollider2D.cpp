/*
 * Turns an outline in object space into convex pieces in body space. The offset is applied first,
 * then the outline is cleaned, given counter-clockwise winding and either kept whole or cut into
 * triangles, and each piece is transformed last. Degenerate outlines and those with a non-finite
 * point add no shape.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Positive when o, a, b turn left, zero when they are in line: (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

bool IsConvexCcw(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
    return true;
}

// Needs a counter-clockwise triangle; a point on an edge counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<std::vector<Vec2>> PolygonCollider2D::Decompose(const std::vector<Vec2>& polygon) {
    // Drop repeated and collinear points; they only make slivers.
    std::vector<Vec2> p;
    for (Vec2 v : polygon) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
        // The limit is a squared length, so points within about 1e-5 of the last kept one merge.
        if (p.empty() || (v - p.back()).SqrLength() > 1e-10f) p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= 1e-10f) p.pop_back();
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t prev = (i + p.size() - 1) % p.size(), next = (i + 1) % p.size();
            if (std::fabs(Cross(p[prev], p[i], p[next])) < 1e-9f) {
                // Removal shifts the indices and gives the neighbours new angles, so the scan
                // starts over.
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    if (p.size() < 3) return {};
    float area = SignedArea(p);
    if (std::fabs(area) < 1e-6f) return {};
    // The convexity and ear tests below read a positive cross product as a convex corner, which
    // holds only for counter-clockwise order.
    if (area < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= 8 && IsConvexCcw(p)) return {p};

    // Ear clipping into triangles.
    std::vector<std::vector<Vec2>> out;
    std::vector<Vec2> rest = p;
    size_t guard = 0;
    while (rest.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            size_t prev = (i + rest.size() - 1) % rest.size(), next = (i + 1) % rest.size();
            Vec2 a = rest[prev], b = rest[i], c = rest[next];
            if (Cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
            bool inside = false;
            // An ear holding another corner would cut across the outline.
            for (size_t k = 0; k < rest.size() && !inside; ++k)
                if (k != prev && k != i && k != next && InTriangle(rest[k], a, b, c)) inside = true;
            if (inside) continue;
            out.push_back({a, b, c});
            // Each clip removes one corner, so an L of six corners takes three clips and leaves
            // its last triangle for the check after the loop.
            rest.erase(rest.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: keep what was found
    }
    if (rest.size() == 3 && Cross(rest[0], rest[1], rest[2]) > 0) out.push_back(rest);
    return out;
}

void PolygonCollider2D::BuildShapes(const Affine& toBody, std::vector<ColliderShape>& out) const {
    std::vector<Vec2> local;
    local.reserve(points.size());
    for (Vec2 v : points) local.push_back(v + offset);
    for (auto& piece : Decompose(local)) {
        ColliderShape s;
        for (Vec2 v : piece) s.points.push_back(toBody.Apply(v));
        out.push_back(std::move(s));
    }
}

}  // namespace engine
