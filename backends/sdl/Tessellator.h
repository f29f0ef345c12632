#pragma once
#include <SDL.h>

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace sdl {

// Turns the renderer's shapes into coloured triangles for SDL_RenderGeometry. Edges get a thin
// feathered fringe (opaque on the shape's edge, transparent one pixel out), which is what makes
// shapes look smooth without multisampling.
class Tessellator {
public:
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    float feather = 1.0f;  // width of the fringe in pixels; 0 for hard edges
    // Fringes and strokes are cut into pieces no longer than this (pixels; 0: never). SDL's
    // software renderer blends each triangle through a scratch surface the size of its bounding
    // box, so a long diagonal sliver would cost as much as a filled square.
    float maxPiece = 0;

    void Clear() { vertices.clear(); indices.clear(); }
    bool Empty() const { return indices.empty(); }

    // Simple polygon (convex or not, either winding). Fewer than three points, or a polygon of
    // no area, adds nothing.
    void FillPolygon(std::span<const engine::Vec2> points, engine::Color color);
    // Same, with a colour per point (colors.size() must equal points.size(), otherwise the first
    // colour fills it).
    void FillPolygon(std::span<const engine::Vec2> points, std::span<const engine::Color> colors);
    void StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool closed);
    void FillCircle(engine::Vec2 center, float radius, engine::Color color);
    // Axis-aligned, no fringe needed.
    void FillRect(const engine::Rect& r, engine::Color top, engine::Color bottom);

    // Triangle indices (into points) of a simple polygon by ear clipping; empty when it has fewer
    // than three points or no area. Exposed for tests.
    static std::vector<int> Triangulate(std::span<const engine::Vec2> points);
    static float SignedArea(std::span<const engine::Vec2> points);
    // Points of a circle approximated closely enough for its radius in pixels.
    static int CircleSegments(float radius);

private:
    int AddVertex(engine::Vec2 p, SDL_Color c);
    void AddFringe(std::span<const engine::Vec2> pts, std::span<const SDL_Color> cols, int firstIndex, bool ccw);
    std::vector<engine::Vec2> scratch_;
    std::vector<engine::Vec2> scratch2_;
    std::vector<SDL_Color> colours_;
};

SDL_Color ToSdlColor(engine::Color c);

}  // namespace sdl
