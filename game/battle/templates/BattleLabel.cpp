#include "game/battle/templates/BattleLabel.h"

#include <cmath>

#include "engine/scene/GameObject.h"

void BattleLabel::Draw(engine::RenderContext& ctx) {
    if (text.empty()) return;
    engine::Affine m = ctx.view * gameObject()->WorldMatrix();
    float px = size * m.ScaleY();
    if (px < 1) return;
    engine::TextStyle style;
    style.size = px;
    style.color = color.WithAlpha(color.a * ctx.alpha);
    style.outline = outline * m.ScaleY();
    style.outlineColor = outlineColor.WithAlpha(outlineColor.a * ctx.alpha);
    style.align = engine::TextAlign::Center;
    style.bold = true;
    ctx.renderer.DrawText(text, m.Apply({0, 0}), style);
}
