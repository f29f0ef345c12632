/*
 * Turns shapes given as fractions of a box into polygons, strokes and text on the renderer. The
 * path builders return points in box coordinates; the shape methods hand them to Fill,
 * FillGradient and Stroke, which map each point to the screen and apply the tint. Those three
 * reuse the same scratch buffers, so each call overwrites the points of the one before.
 */
#include "game/presentation/art/ArtPainter.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Vec2;

ArtPainter::ArtPainter(engine::Renderer& renderer, const engine::Affine& box, Color tint)
    : renderer_(renderer), box_(box), tint_(tint) {
    wpx_ = box_.ScaleX();
    hpx_ = box_.ScaleY();
    // Line widths scale with the shorter side, so they are equally thick along both axes: 0.05 in
    // a 200 x 100 box is 5 pixels.
    mpx_ = std::min(wpx_, hpx_);
}

// Picks the number of sides that keeps the gap between a chord and the true curve near 0.3 pixels:
// with n sides the gap is r * (1 - cos(pi / n)), solved here for n. A radius of 30 pixels gives
// err 0.01 and 23 sides. The cap of 96 lets the gap grow on radii beyond roughly 560 pixels.
int ArtPainter::SegmentsFor(float rx, float ry) const {
    float r = std::max(std::fabs(rx) * wpx_, std::fabs(ry) * hpx_);
    // Also keeps a zero radius out of the division below.
    if (r <= 0.5f) return 8;
    float err = std::min(0.3f / r, 1.0f);
    int n = static_cast<int>(std::ceil(engine::kPi / std::acos(1.0f - err)));
    return std::clamp(n, 8, 96);
}

void ArtPainter::Fill(std::span<const Vec2> uv, Color fill) {
    if (tint_.a * fill.a <= 0) return;
    mapped_.resize(uv.size());
    for (size_t i = 0; i < uv.size(); ++i) mapped_[i] = Map(uv[i]);
    renderer_.FillPolygon(mapped_, Tinted(fill));
}

void ArtPainter::FillGradient(std::span<const Vec2> uv, Color top, Color bottom) {
    if (uv.empty()) return;
    float y0 = uv[0].y, y1 = uv[0].y;
    for (Vec2 p : uv) {
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    mapped_.resize(uv.size());
    colours_.resize(uv.size());
    for (size_t i = 0; i < uv.size(); ++i) {
        mapped_[i] = Map(uv[i]);
        // The gradient runs over the shape's own height, not the box's; a shape with no height
        // takes the top colour throughout.
        float t = y1 > y0 ? (uv[i].y - y0) / (y1 - y0) : 0;
        colours_[i] = Tinted(Color::Lerp(top, bottom, t));
    }
    renderer_.FillPolygonColors(mapped_, colours_);
}

void ArtPainter::Stroke(std::span<const Vec2> uv, float lw, Color color, bool closed) {
    if (lw <= 0 || tint_.a * color.a <= 0) return;
    mapped_.resize(uv.size());
    for (size_t i = 0; i < uv.size(); ++i) mapped_[i] = Map(uv[i]);
    renderer_.StrokePolyline(mapped_, lw * mpx_, Tinted(color), closed);
}

// The outline goes on after the fill so that it stays on top.
void ArtPainter::Shape(std::span<const Vec2> uv, Color fill, Color outline, float lw) {
    Fill(uv, fill);
    Stroke(uv, lw, outline, true);
}

void ArtPainter::ShapeGradient(std::span<const Vec2> uv, Color top, Color bottom, Color outline, float lw) {
    FillGradient(uv, top, bottom);
    Stroke(uv, lw, outline, true);
}

void ArtPainter::Circle(Vec2 c, float r, Color fill, Color outline, float lw) {
    auto p = CirclePath(c, r);
    Shape(p, fill, outline, lw);
}

void ArtPainter::Ellipse(Vec2 c, float rx, float ry, Color fill, Color outline, float lw) {
    auto p = EllipsePath(c, rx, ry);
    Shape(p, fill, outline, lw);
}

void ArtPainter::RoundRect(float x, float y, float w, float h, float r, Color fill, Color outline, float lw) {
    auto p = RoundRectPath(x, y, w, h, r);
    Shape(p, fill, outline, lw);
}

void ArtPainter::RoundRectGradient(float x, float y, float w, float h, float r, Color top, Color bottom, Color outline,
                                   float lw) {
    auto p = RoundRectPath(x, y, w, h, r);
    ShapeGradient(p, top, bottom, outline, lw);
}

void ArtPainter::Line(Vec2 a, Vec2 b, float lw, Color color) {
    Vec2 pts[2] = {a, b};
    Stroke(pts, lw, color, false);
}

// Angles are in degrees, with 0 pointing up and growing clockwise. The outer edge is walked from
// a0 to a1 and the inner one back, which makes one closed band. Steps are at most 6 degrees: 110
// to 250 gives 24 steps and 50 points.
void ArtPainter::Arc(Vec2 c, float r0, float r1, float a0, float a1, Color fill) {
    int n = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / 6.0f)));
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(n + 1) * 2);
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n)) * engine::kDeg2Rad;
        pts.push_back({c.x + Mx(r1) * std::sin(a), c.y - My(r1) * std::cos(a)});
    }
    for (int i = n; i >= 0; --i) {
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n)) * engine::kDeg2Rad;
        pts.push_back({c.x + Mx(r0) * std::sin(a), c.y - My(r0) * std::cos(a)});
    }
    Fill(pts, fill);
}

void ArtPainter::Text(const std::string& s, Vec2 c, float size, Color color, Color outline, float outlineW,
                      float maxWidth) {
    engine::TextStyle st;
    st.size = size * hpx_;
    st.outline = outlineW * mpx_;
    // Text too wide for maxWidth shrinks together with its outline, which counts on both sides:
    // 100 pixels in a room of 80 scales both by 0.8. A maxWidth of 0 means no limit.
    if (maxWidth > 0 && st.size >= 3) {
        const float room = maxWidth * wpx_, wide = renderer_.MeasureText(s, st).x + 2 * st.outline;
        if (wide > room && wide > 0) {
            st.size *= room / wide;
            st.outline *= room / wide;
        }
    }
    // Tested after the shrinking, which can itself bring the size below 3 pixels.
    if (st.size < 3) return;
    st.color = Tinted(color);
    st.outlineColor = Tinted(outline);
    st.align = engine::TextAlign::Center;
    renderer_.DrawText(s, Map(c), st);
}

std::vector<Vec2> ArtPainter::RoundRectPath(float x, float y, float w, float h, float r) const {
    // Radii stop at half a side, so an oversized r rounds the ends fully instead of making corners
    // overlap.
    float rx = std::min(Mx(r), w * 0.5f), ry = std::min(My(r), h * 0.5f);
    std::vector<Vec2> p;
    if (rx <= 0 || ry <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    int seg = std::max(3, SegmentsFor(rx, ry) / 4);
    // Clockwise from the top right, matching the start angles of -90, 0, 90 and 180 below. Each
    // corner emits both its end points, and the straight sides come from joining one corner to the
    // next.
    const Vec2 centres[4] = {{x + w - rx, y + ry}, {x + w - rx, y + h - ry}, {x + rx, y + h - ry}, {x + rx, y + ry}};
    for (int k = 0; k < 4; ++k) {
        float start = -90.0f + 90.0f * static_cast<float>(k);
        for (int i = 0; i <= seg; ++i) {
            float a = (start + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * engine::kDeg2Rad;
            p.push_back({centres[k].x + rx * std::cos(a), centres[k].y + ry * std::sin(a)});
        }
    }
    return p;
}

// A positive segments overrides the automatic count. The radii are plain fractions of width and
// height, so equal ones look round only in a square box. The first point is not repeated at the
// end.
std::vector<Vec2> ArtPainter::EllipsePath(Vec2 c, float rx, float ry, int segments) const {
    int n = segments > 0 ? segments : SegmentsFor(rx, ry);
    std::vector<Vec2> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
        p[static_cast<size_t>(i)] = {c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
    }
    return p;
}

std::vector<Vec2> ArtPainter::StarPath(Vec2 c, float rOuter, float rInner, int points, float rotation) const {
    std::vector<Vec2> p;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? rOuter : rInner;
        // Tips and notches alternate every 180 / points degrees, 36 for a five-pointed star; with
        // rotation 0 the first tip points up.
        float a = (rotation + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * engine::kDeg2Rad;
        p.push_back({c.x + Mx(r) * std::sin(a), c.y - My(r) * std::cos(a)});
    }
    return p;
}

std::vector<Vec2> ArtPainter::HeartPath(Vec2 c, float size) const {
    std::vector<Vec2> p;
    const int n = 48;
    // The curve below spans 32 units in x, so the heart is slightly narrower than size: 0.34 gives
    // a width factor of 0.32.
    const float k = size / 34.0f;
    for (int i = 0; i < n; ++i) {
        float t = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
        float s = std::sin(t);
        float x = 16 * s * s * s;
        float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) + 2.5f;
        p.push_back({c.x + Mx(x * k), c.y + My(y * k)});
    }
    return p;
}
