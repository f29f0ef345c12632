/*
 * Fits a library drawing into a box around the pivot and carries that box through the world and
 * view matrices to the screen, where the library draws it by name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"

namespace engine {

Affine SpriteRenderer::LocalBox() const {
    // Size 2 x 1 with pivot (0.5, 0) gives left -1, right 1, top 1, bottom 0. The box's y scale is
    // then -1, which turns the picture's downward y into the world's upward one.
    float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
    float top = (1 - pivot.y) * size.y, bottom = -pivot.y * size.y;
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(top, bottom);
    // unit (0,0) -> (left, top), (1,1) -> (right, bottom)
    return {right - left, 0, 0, bottom - top, left, top};
}

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
    Affine m = gameObject()->WorldMatrix();
    float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
    float top = (1 - pivot.y) * size.y, bottom = -pivot.y * size.y;
    out[0] = m.Apply({left, bottom});
    out[1] = m.Apply({right, bottom});
    out[2] = m.Apply({right, top});
    out[3] = m.Apply({left, top});
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (sprite.empty()) return;
    Color tint = color.WithAlpha(color.a * ctx.alpha);
    if (tint.a <= 0) return;
    Affine box = ctx.view * gameObject()->WorldMatrix() * LocalBox();
    // Remembering the name instead of a flag lets a change to another unknown sprite be reported
    // too.
    if (!SpriteLibrary::Draw(sprite, ctx.renderer, box, tint) && reportedMissing_ != sprite) {
        reportedMissing_ = sprite;
        Log::Warningf("sprite \"{}\" on \"{}\" is not in the library", sprite, gameObject()->name);
    }
}

}  // namespace engine
