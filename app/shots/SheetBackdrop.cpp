/*
 * Paints a gradient over the page, then for each cell a tinted panel and a translucent ellipse,
 * with world positions mapped through the context's view first.
 */
#include "app/shots/SheetBackdrop.h"

#include <algorithm>
#include <cmath>

namespace shots {

namespace {
// A view that flips y swaps which corner comes out lower, so min and fabs keep the origin at the
// smaller coordinates and the size non-negative.
engine::Rect ToScreen(const engine::Affine& view, const engine::Rect& w) {
    engine::Vec2 a = view.Apply({w.x, w.y}), b = view.Apply({w.x + w.w, w.y + w.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
}  // namespace

void SheetBackdrop::Draw(engine::RenderContext& ctx) {
    engine::Renderer& r = ctx.renderer;
    r.FillVerticalGradient(ToScreen(ctx.view, page), top, bottom);
    for (const Cell& c : cells) {
        engine::Rect s = ToScreen(ctx.view, c.world);
        // The width sets the margin on both axes: a cell 200 wide loses 8 on every side.
        const float inset = s.w * 0.04f;
        engine::Rect panel{s.x + inset, s.y + inset, s.w - 2 * inset, s.h - 2 * inset};
        r.FillRect(panel, c.tint);
        // A ground shadow: a flat ellipse under the feet.
        engine::Vec2 f = ctx.view.Apply(c.feet);
        const float rx = panel.w * 0.3f, ry = panel.w * 0.06f;
        std::vector<engine::Vec2> pts;
        for (int i = 0; i < 24; ++i) {
            float a = static_cast<float>(i) / 24 * 6.2831853f;
            pts.push_back({f.x + rx * std::cos(a), f.y + ry * std::sin(a)});
        }
        r.FillPolygon(pts, engine::Color(0, 0, 0, 0.25f));
    }
}

}  // namespace shots
