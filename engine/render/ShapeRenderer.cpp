/*
 * Turns a shape's fields into a closed list of points in object space, carries them to screen
 * pixels through the world and view matrices, and hands them to the renderer. The fill goes first
 * and the stroke second, so the line covers the fill's edge. Nothing is kept between draws: the
 * points are rebuilt from the current fields, so a changed size or radius shows at the next draw.
 */
#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

std::vector<Vec2> ShapeRenderer::LocalOutline() const {
    std::vector<Vec2> out;
    Vec2 h = size * 0.5f;
    switch (shape) {
        case ShapeKind::Rectangle:
            out = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y}, offset + Vec2{-h.x, h.y}};
            break;
        case ShapeKind::RoundedRectangle: {
            // Held to half the shorter side so that neighbouring corner arcs cannot cross: a 2 x 1
            // box with cornerRadius 0.8 gets 0.5, which makes its short ends half circles.
            float r = std::clamp(cornerRadius, 0.0f, std::min(std::fabs(h.x), std::fabs(h.y)));
            if (r <= 0) {
                // Without a radius each corner would yield seven points on one spot, so a copy
                // switched to Rectangle supplies the plain four.
                ShapeRenderer plain = *this;
                plain.shape = ShapeKind::Rectangle;
                return plain.LocalOutline();
            }
            const int seg = 6;
            const Vec2 centres[4] = {{h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
            // Corner c sweeps from 90c to 90c + 90 degrees, so centres must keep this quadrant
            // order. Both ends of each arc are included, giving 28 points; the straight sides are
            // the gaps between one arc's last point and the next arc's first.
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= seg; ++i) {
                    float a = (90.0f * c + 90.0f * i / seg) * kDeg2Rad;
                    out.push_back(offset + centres[c] + Vec2{std::cos(a), std::sin(a)} * r);
                }
            break;
        }
        case ShapeKind::Circle: {
            const int seg = 40;
            // Stops one step (9 degrees) short of a full turn, as closing the outline joins the
            // last point to the first.
            for (int i = 0; i < seg; ++i) {
                float a = 2 * kPi * i / seg;
                out.push_back(offset + Vec2{std::cos(a) * h.x, std::sin(a) * h.y});
            }
            break;
        }
        case ShapeKind::Polygon:
            for (Vec2 p : points) out.push_back(offset + p);
            break;
    }
    return out;
}

void ShapeRenderer::Draw(RenderContext& ctx) {
    float a = alpha * ctx.alpha;
    if (a <= 0) return;
    Affine m = ctx.view * gameObject()->WorldMatrix();
    Color fc = fillColor.WithAlpha(fillColor.a * a);
    Color oc = outlineColor.WithAlpha(outlineColor.a * a);
    float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));  // pixels per object unit
    // FillCircle takes a single radius, so an ellipse, or a circle stretched unevenly, goes on to
    // the polygon path below.
    if (shape == ShapeKind::Circle && std::fabs(size.x - size.y) < 1e-5f &&
        std::fabs(m.ScaleX() - m.ScaleY()) < 1e-3f * std::max(1.0f, m.ScaleX())) {
        Vec2 c = m.Apply(offset);
        float r = size.x * 0.5f * m.ScaleX();
        if (fill && fc.a > 0) ctx.renderer.FillCircle(c, r, fc);
        if (outlineWidth > 0 && oc.a > 0) {
            std::vector<Vec2> ring = LocalOutline();
            for (Vec2& p : ring) p = m.Apply(p);
            ctx.renderer.StrokePolyline(ring, outlineWidth * scale, oc, true);
        }
        return;
    }
    std::vector<Vec2> pts = LocalOutline();
    if (pts.size() < 3) return;
    for (Vec2& p : pts) p = m.Apply(p);
    if (fill && fc.a > 0) {
        if (shape == ShapeKind::Rectangle) {
            bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
            if (axisAligned) {
                // A flip in the matrix can swap opposite corners, so min and max keep the width
                // and height from going negative.
                float x0 = std::min(pts[0].x, pts[2].x), x1 = std::max(pts[0].x, pts[2].x);
                float y0 = std::min(pts[0].y, pts[2].y), y1 = std::max(pts[0].y, pts[2].y);
                ctx.renderer.FillRect({x0, y0, x1 - x0, y1 - y0}, fc);
            } else {
                ctx.renderer.FillPolygon(pts, fc);
            }
        } else {
            ctx.renderer.FillPolygon(pts, fc);
        }
    }
    if (outlineWidth > 0 && oc.a > 0) ctx.renderer.StrokePolyline(pts, outlineWidth * scale, oc, true);
}

}  // namespace engine
