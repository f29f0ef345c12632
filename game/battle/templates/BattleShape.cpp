/*
 * Draws a box or polygon by building its corners in the object's own space, moving them to the
 * screen and painting fill, shade and outline in that order. DrawingKey lists the shape's own
 * fields that Draw reads, so a field that newly affects the picture must be added there too.
 */
#include "game/battle/templates/BattleShape.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace {
void RoundBox(std::vector<engine::Vec2>& out, engine::Vec2 c, engine::Vec2 size, float r) {
    float hw = size.x / 2, hh = size.y / 2;
    // A radius over half the shorter side would make the arcs cross: a 1 by 0.5 box asked for 0.3
    // gets 0.25.
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    const int seg = r > 0 ? 4 : 0;
    struct Corner { float cx, cy, a0; } corners[4] = {
        {c.x + hw - r, c.y + hh - r, 0}, {c.x - hw + r, c.y + hh - r, 90},
        {c.x - hw + r, c.y - hh + r, 180}, {c.x + hw - r, c.y - hh + r, 270}};
    // Corners run counterclockwise from the top right, each with five points 22.5 degrees apart,
    // or a single point when the radius is 0.
    for (auto& k : corners)
        for (int i = 0; i <= seg; ++i) {
            float a = (k.a0 + 90.0f * static_cast<float>(i) / static_cast<float>(std::max(seg, 1))) * engine::kDeg2Rad;
            out.push_back({k.cx + r * std::cos(a), k.cy + r * std::sin(a)});
        }
}
}  // namespace

bool BattleShape::DrawingKey(engine::DrawKey& key) const {
    key.Add(gameObject()->WorldMatrix());
    key.Add(size);
    key.Add(offset);
    key.Add(corner);
    key.Add(std::span<const engine::Vec2>(points));
    key.Add(fill);
    key.Add(shade);
    key.Add(outline);
    key.Add(outlineWidth);
    key.Add(alpha);
    return true;
}

void BattleShape::Draw(engine::RenderContext& ctx) {
    float a = alpha * ctx.alpha;
    if (a <= 0) return;
    engine::Affine m = ctx.view * gameObject()->WorldMatrix();
    std::vector<engine::Vec2> local;
    if (!points.empty()) {
        for (auto p : points) local.push_back(p + offset);
    } else {
        RoundBox(local, offset, size, corner);
    }
    std::vector<engine::Vec2> screen;
    screen.reserve(local.size());
    for (auto p : local) screen.push_back(m.Apply(p));
    ctx.renderer.FillPolygon(screen, fill.WithAlpha(fill.a * a));
    if (shade.a > 0 && points.empty()) {
        std::vector<engine::Vec2> lower;
        // A height of 4.32 at offset 0 gives a half centred at -1.08, reaching from -2.16 to 0.
        RoundBox(lower, {offset.x, offset.y - size.y / 4}, {size.x, size.y / 2}, corner);
        for (auto& p : lower) p = m.Apply(p);
        ctx.renderer.FillPolygon(lower, shade.WithAlpha(shade.a * a));
    }
    if (outlineWidth > 0)
        ctx.renderer.StrokePolyline(screen, outlineWidth * m.ScaleY(), outline.WithAlpha(outline.a * a), true);
}
