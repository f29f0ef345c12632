#include "engine/render/PictureBounds.h"

#include <algorithm>
#include <cfloat>

namespace engine {
namespace {
// The feathered edge reaches a pixel and a half beyond a shape's outline; two keeps clear of it.
constexpr float kFringe = 2.0f;
}  // namespace

void PictureBounds::Add(float ax, float ay, float bx, float by) {
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
}

void PictureBounds::AddPoints(std::span<const engine::Vec2> points, float margin) {
    if (points.empty()) return;
    // The points' own bounds first, the margin once: a rounded subtraction keeps the order of
    // what it subtracts from, so these are the bounds of every point's margin box.
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    bool finite = true;
    for (engine::Vec2 p : points) {
        finite &= std::fabs(p.x) <= FLT_MAX && std::fabs(p.y) <= FLT_MAX;
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    // A point no shape can be drawn through makes the whole picture unfit to keep.
    if (!finite) {
        Add(-INFINITY, -INFINITY, INFINITY, INFINITY);
        return;
    }
    Add(lx - margin, ly - margin, hx + margin, hy + margin);
}

void PictureBounds::FillPolygon(std::span<const engine::Vec2> points, engine::Color color) {
    if (color.a > 0) AddPoints(points, kFringe);
}

void PictureBounds::FillPolygonColors(std::span<const engine::Vec2> points, std::span<const engine::Color>) {
    AddPoints(points, kFringe);
}

void PictureBounds::StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool) {
    if (color.a <= 0) return;
    // The tessellator's miters reach at most one and a half widths from the line.
    AddPoints(points, std::isfinite(width) ? 1.5f * std::max(width, 1.0f) + kFringe : INFINITY);
}

void PictureBounds::FillCircle(engine::Vec2 c, float radius, engine::Color color) {
    if (color.a <= 0) return;
    const float r = std::fabs(radius) + kFringe;
    Add(c.x - r, c.y - r, c.x + r, c.y + r);
}

void PictureBounds::FillRect(const engine::Rect& r, engine::Color color) {
    if (color.a <= 0) return;
    Add(r.x - kFringe, r.y - kFringe, r.x + r.w + kFringe, r.y + r.h + kFringe);
}

void PictureBounds::FillVerticalGradient(const engine::Rect& r, engine::Color, engine::Color) {
    Add(r.x - kFringe, r.y - kFringe, r.x + r.w + kFringe, r.y + r.h + kFringe);
}

void PictureBounds::DrawText(const std::string& utf8, engine::Vec2 pos, const engine::TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0) return;
    const engine::Vec2 size = MeasureText(utf8, style);
    // Text is placed at whole pixels and may turn about its anchor: a circle through its
    // farthest corner holds it at any turn, a box with a pixel to spare when upright.
    const float left = style.align == engine::TextAlign::Left ? 0 : style.align == engine::TextAlign::Center ? size.x * 0.5f : size.x;
    const float right = size.x - left;
    if (std::fabs(std::remainder(style.rotation, 360.0f)) < 1e-3f) {
        Add(pos.x - left - 1, pos.y - size.y * 0.5f - 1, pos.x + right + 1, pos.y + size.y * 0.5f + 1);
        return;
    }
    const float reach = std::hypot(std::max(left, right), size.y * 0.5f) + 2;
    Add(pos.x - reach, pos.y - reach, pos.x + reach, pos.y + reach);
}

}  // namespace engine
