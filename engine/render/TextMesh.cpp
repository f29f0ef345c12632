/*
 * Converts a label's world sizes to a pixel text style and draws it at the transformed offset; the
 * style's rotation stays 0.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

void TextMesh::Draw(RenderContext& ctx) {
    if (text.empty()) return;
    float a = color.a * ctx.alpha;
    if (a <= 0) return;
    Affine m = ctx.view * gameObject()->WorldMatrix();
    // At 100 pixels per unit, fontSize 0.6 becomes 60 pixels and outlineWidth 0.06 becomes 6.
    float pxPerUnit = m.ScaleY();
    TextStyle style;
    style.size = fontSize * pxPerUnit;
    if (style.size < 1) return;  // too small to read
    style.color = color.WithAlpha(a);
    style.align = alignment;
    style.outline = outlineWidth > 0 ? outlineWidth * pxPerUnit : 0;
    style.outlineColor = outlineColor.WithAlpha(outlineColor.a * a);
    style.bold = bold;
    ctx.renderer.DrawText(text, m.Apply(offset), style);
}

}  // namespace engine
