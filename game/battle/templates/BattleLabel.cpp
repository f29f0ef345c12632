/*
 * Turns a label's world-unit text, size and outline into one centred line in screen pixels, then
 * records the rectangle and font size it used. Draw first works out the height, next finds a fit
 * inside the lane or reuses the last one, and only then issues the text. The stored fit depends on
 * geometry and text but not on colour, so a pulsing marked label needs no new measuring while
 * those stay the same.
 */
#include "game/battle/templates/BattleLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

bool BattleLabel::DrawingKey(engine::DrawKey& key) const {
    if (marked) return false;
    key.Add(gameObject()->WorldMatrix());
    key.Add(std::string_view(text));
    key.Add(size);
    key.Add(color);
    key.Add(outlineColor);
    key.Add(outline);
    key.Add(fitLeft);
    key.Add(fitRight);
    key.Add(lift);
    key.Add(fitSize);
    return true;
}

void BattleLabel::Draw(engine::RenderContext& ctx) {
    lastDrawn = {};
    lastPixelSize = 0;
    if (text.empty()) return;
    engine::Affine m = ctx.view * gameObject()->WorldMatrix();
    const float unit = m.ScaleY();
    const float own = size * unit;
    float px = std::min(size, fitSize) * unit;
    // The negated test turns away NaN as well as sizes under one pixel.
    if (!(px >= 1)) return;
    engine::TextStyle style;
    style.size = px;
    engine::Color shown = color;
    if (marked) {
        // About one and a half beats a second: lively without blinking.
        const float beat = 0.5f + 0.5f * std::sin(engine::Time::time() * 9.4f);
        shown = engine::Color::Lerp(kMarkDim, kMarkBright, beat).WithAlpha(color.a);
    }
    style.color = shown.WithAlpha(shown.a * ctx.alpha);
    // The outline thins with the text: size 0.9, fitSize 0.45, outline 0.09 and unit 100 give own
    // 90, px 45 and an outline of 4.5, not 9.
    style.outline = outline * unit * px / own;
    style.outlineColor = outlineColor.WithAlpha(outlineColor.a * ctx.alpha);
    style.align = engine::TextAlign::Center;
    style.bold = true;

    engine::Vec2 at = m.Apply({0, lift});
    engine::Vec2 box;
    static engine::DrawKey fit;  // main thread only, like the whole scene
    fit.Clear();
    fit.Add(m);
    fit.Add(std::string_view(text));
    fit.Add(px);
    fit.Add(style.outline);
    fit.Add(fitLeft);
    fit.Add(fitRight);
    fit.Add(lift);
    fit.Add(ctx.renderer.ScreenSize());
    if (fitBy_ == &ctx.renderer && fit == fitFor_) {
        style.size = fitPx_;
        style.outline = fitOutline_;
        at = fitAt_;
        box = fitBox_;
    } else {
        box = ctx.renderer.MeasureText(text, style);
        float lo = -INFINITY, hi = INFINITY;
        if (std::isfinite(fitLeft)) lo = m.Apply({fitLeft, lift}).x;
        if (std::isfinite(fitRight)) hi = m.Apply({fitRight, lift}).x;
        if (lo > hi) std::swap(lo, hi);  // a mirrored parent
        const float lane = hi - lo;
        // Text 80 wide at 40 px in a lane of 60 drops to 30 px, then loses one pixel per pass
        // while it still measures too wide. The search stops at 4 px, even if the text overflows
        // there.
        if (std::isfinite(lane) && box.x > lane && box.x > 0) {
            // Smaller until it fits: one proportional step, then pixel by pixel for the font's rounding.
            px = std::max(1.0f, px * lane / box.x);
            for (int i = 0; i < 64; ++i) {
                style.size = px;
                style.outline = outline * unit * px / own;
                box = ctx.renderer.MeasureText(text, style);
                if (box.x <= lane || px <= 4) break;
                px = std::max(4.0f, px - 1);
            }
        }
        if (at.x - box.x / 2 < lo) at.x = lo + box.x / 2;
        // Checked last, so the right edge wins when the text is wider than the lane.
        if (at.x + box.x / 2 > hi) at.x = hi - box.x / 2;
        fitFor_.swap(fit);
        // A renderer that measured nothing may not have its font yet: measured again next time.
        fitBy_ = box.x > 0 ? &ctx.renderer : nullptr;
        fitPx_ = style.size;
        fitOutline_ = style.outline;
        fitAt_ = at;
        fitBox_ = box;
    }
    ctx.renderer.DrawText(text, at, style);
    lastDrawn = {at.x - box.x / 2, at.y - box.y / 2, box.x, box.y};
    lastPixelSize = style.size;
}
