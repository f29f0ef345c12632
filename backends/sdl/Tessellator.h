#pragma once
#include <SDL.h>

#include <cstdint>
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

    // Coverage that falls off linearly across a feathered edge: a * x + b * y + c at a pixel's
    // centre, used between 0 and 1. It can be the least of its piece's ramps only on the rows
    // y0 to y1; elsewhere another ramp is smaller or the pixel is fully covered.
    struct Ramp {
        float a, b, c;
        float y0, y1;
    };
    // A convex region of one colour whose coverage at a pixel is the least of its ramps (none:
    // covered throughout). It is drawn after the triangles up to index indexAt and before the
    // rest. Each piece covers the same pixels, with the same coverage, as the triangles it
    // stands for; a software rasteriser fills it row by row in one pass instead of setting up
    // the inside and every thin triangle of its fringe separately.
    // A colour that changes only from row to row: each channel (0 to 255) at row y, and its
    // change per pixel downwards.
    struct Gradient {
        float y;
        float at[4];
        float perRow[4];
    };
    struct Piece {
        size_t indexAt;
        uint32_t firstPoint, points;
        uint32_t firstRamp, ramps;
        SDL_Color color;
        bool graded = false;  // the colour is gradient's, not color
        Gradient gradient{};
    };
    std::vector<Piece> pieces;
    std::vector<SDL_FPoint> piecePoints;
    std::vector<Ramp> pieceRamps;
    // Convex one-colour shapes, the fringes of other one-colour shapes and the segments of
    // strokes become pieces instead of triangles (for the software canvas; a GPU wants triangles).
    bool usePieces = false;

    float feather = 1.0f;  // width of the fringe in pixels; 0 for hard edges
    // A point of an outline or a stroke that lies closer than this (pixels) to the segment
    // joining its neighbours is dropped before tessellating (0: every point kept). It moves an
    // edge's coverage by a sixteenth at most, where a kept point would have cost a stroke's
    // segment or an edge's strip of fringe.
    float straighten = 1.0f / 16;
    // Fringes and strokes are cut into pieces no longer than this (pixels; 0: never). SDL's
    // software renderer blends each triangle through a scratch surface the size of its bounding
    // box, so a long diagonal sliver would cost as much as a filled square.
    float maxPiece = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        pieces.clear();
        piecePoints.clear();
        pieceRamps.clear();
    }
    bool Empty() const { return indices.empty() && pieces.empty(); }

    // Simple polygon (convex or not, either winding). Fewer than three points, or a polygon of
    // no area, adds nothing.
    void FillPolygon(std::span<const engine::Vec2> points, engine::Color color);
    // Same, with a colour per point (colors.size() must equal points.size(), otherwise the first
    // colour fills it).
    void FillPolygon(std::span<const engine::Vec2> points, std::span<const engine::Color> colors);
    void StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool closed);
    // A closed outline filled, then its line drawn over it: the same as FillPolygon then
    // StrokePolyline(closed). A convex outline with both colours opaque is two convex fills
    // instead: the outline pushed out by half the line in the line's colour, then pulled in by
    // half the line in the fill's; as pieces, two instead of the fill's and one for each of the
    // line's segments.
    void FillOutlined(std::span<const engine::Vec2> points, engine::Color fill, float width, engine::Color line);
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
    void AddFringe(std::span<const engine::Vec2> pts, std::span<const SDL_Color> cols, int firstIndex, bool ccw,
                   const Gradient* gradient);
    // A convex shape of one colour, miters (scratch2_) all exact, whose pulled-in outline keeps
    // every edge's direction: one piece. False (nothing added) otherwise.
    bool AddConvexPiece(SDL_Color color, const Gradient* gradient, bool ccw);
    // The quad a b c d (in order) as a piece, when it is convex; false otherwise.
    // FillOutlined's two fills; false (nothing added) where the shape does not allow them.
    bool OutlinedAsTwoFills(std::span<const engine::Vec2> points, engine::Color fill, float width, engine::Color line);
    bool AddQuadPiece(const SDL_FPoint (&q)[4], std::span<const Ramp> ramps, SDL_Color color, const Gradient* gradient = nullptr);
    // The kept points' colours as one that changes only with y, when they are that.
    bool VerticalGradient(Gradient& out) const;
    std::vector<uint8_t> keep_;  // the points KeepNeeded leaves
    std::vector<bool> exact_;  // the miter at each point of scratch_ is not limited
    std::vector<engine::Vec2> scratch_;
    std::vector<engine::Vec2> scratch2_;
    std::vector<engine::Vec2> outline_, outer_, inner_;  // FillOutlined's cleaned and offset points
    std::vector<SDL_Color> colours_;
    std::vector<engine::Color> exactColours_;  // colours_ before rounding
};

SDL_Color ToSdlColor(engine::Color c);

}  // namespace sdl
