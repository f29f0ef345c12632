/*
 * Turns draw calls into records held in current_, which EndFrame moves to last_ for the queries to
 * read once drawing stops. Polygons, polylines and circles are reduced to bounding boxes, and
 * primitives are stored unclipped. The clip stack matters only to text, whose visibility is
 * settled at the moment it is drawn.
 */
#include "backends/headless/RecordingRenderer.h"

#include <algorithm>

namespace headless {
using engine::Rect;
using engine::Vec2;

namespace {
Rect BoundsOf(std::span<const Vec2> pts) {
    if (pts.empty()) return {};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as é counts once.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void RecordingRenderer::BeginFrame(engine::Color clear) {
    current_ = Frame{};
    current_.clear = clear;
    clips_.clear();
    inFrame_ = true;
}

void RecordingRenderer::EndFrame() {
    // Read before the stack is cleared. PopClip ignores an empty stack, so surplus pops never show
    // in this number.
    unbalancedClips_ = static_cast<int>(clips_.size());
    clips_.clear();
    last_ = std::move(current_);
    current_ = Frame{};
    inFrame_ = false;
    ++frames_;
}

void RecordingRenderer::Add(Kind kind, Rect bounds, engine::Color color) {
    current_.primitives.push_back({kind, bounds, color});
    switch (kind) {
        case Kind::Polygon: ++current_.counts.polygons; break;
        case Kind::Polyline: ++current_.counts.polylines; break;
        case Kind::Circle: ++current_.counts.circles; break;
        case Kind::Rect: ++current_.counts.rects; break;
        case Kind::Gradient: ++current_.counts.gradients; break;
    }
}

void RecordingRenderer::FillPolygon(std::span<const Vec2> points, engine::Color color) {
    Add(Kind::Polygon, BoundsOf(points), color);
}
void RecordingRenderer::StrokePolyline(std::span<const Vec2> points, float, engine::Color color, bool) {
    Add(Kind::Polyline, BoundsOf(points), color);
}
void RecordingRenderer::FillCircle(Vec2 c, float r, engine::Color color) {
    Add(Kind::Circle, {c.x - r, c.y - r, 2 * r, 2 * r}, color);
}
void RecordingRenderer::FillRect(const Rect& r, engine::Color color) { Add(Kind::Rect, r, color); }
void RecordingRenderer::FillVerticalGradient(const Rect& r, engine::Color top, engine::Color) {
    Add(Kind::Gradient, r, top);
}

// Tests one point, not the text's extent. Nested clips need no intersecting, because the point
// must lie in every one of them.
bool RecordingRenderer::Visible(Vec2 p) const {
    if (!Rect{0, 0, size_.x, size_.y}.Contains(p)) return false;
    for (const Rect& c : clips_)
        if (!c.Contains(p)) return false;
    return true;
}

void RecordingRenderer::DrawText(const std::string& utf8, Vec2 pos, const engine::TextStyle& style) {
    ++current_.counts.texts;
    current_.texts.push_back({utf8, pos, style, style.color.a > 0 && Visible(pos)});
}

Vec2 RecordingRenderer::MeasureText(const std::string& utf8, const engine::TextStyle& style) {
    // Three code points at size 20 measure 33 wide and 20 high.
    return {0.55f * style.size * static_cast<float>(CodePoints(utf8)), style.size};
}

void RecordingRenderer::PushClip(const Rect& r) { clips_.push_back(r); }
void RecordingRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

// The result points into the frame's own vector, so it can dangle after another DrawText in that
// frame or once a later EndFrame replaces last_.
const RecordingRenderer::TextRecord* RecordingRenderer::FindText(std::string_view s, bool partial) const {
    for (const auto& t : texts()) {
        if (!t.visible) continue;
        if (partial ? t.text.find(s) != std::string::npos : t.text == s) return &t;
    }
    return nullptr;
}

}  // namespace headless
