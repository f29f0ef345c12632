/*
 * Draws a picture or a plain, optionally rounded rectangle inside the graphic's laid-out area. The
 * area is first fitted to the sprite's proportions, then cut to the filled share, and the result
 * is taken to screen space for the renderer. A sprite name the library does not know falls back to
 * the plain shape.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<Vec2> Image::RoundedRect(const Rect& r, float radius, int seg) {
    // The radius stops at half the shorter side, so opposite corners cannot overlap: a 100 x 40
    // rectasngle allows at most 20.
    float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    if (rad <= 0.01f || seg < 1)
        return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(4 * (seg + 1)));
    const Vec2 centres[4] = {{r.x + r.w - rad, r.y + rad},
                             {r.x + r.w - rad, r.y + r.h - rad},
                             {r.x + rad, r.y + r.h - rad},
                             {r.x + rad, r.y + rad}};
    const float startDeg[4] = {-90, 0, 90, 180};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= seg; ++i) {
            // Each corner sweeps 90 degrees with both ends included, so 6 segments give 7 points a
            // corner and 28 in all. The straight edges are simply the gaps between corners.
            float a = (startDeg[c] + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDeg2Rad;
            pts.push_back({centres[c].x + std::cos(a) * rad, centres[c].y + std::sin(a) * rad});
        }
    return pts;
}

Rect Image::FitToSprite(Rect r) const {
    if (!preserveAspect || sprite.empty() || r.w <= 0 || r.h <= 0) return r;
    const SpriteInfo* info = SpriteLibrary::Find(sprite);
    if (!info || info->aspect.x <= 0 || info->aspect.y <= 0) return r;
    float want = info->aspect.x / info->aspect.y;
    // The longer side shrinks and the rest is split evenly: a 2:1 sprite in 100 x 100 becomes 100
    // x 50, moved up by 25.
    if (r.w / r.h > want) {
        float w = r.h * want;
        r.x += (r.w - w) / 2;
        r.w = w;
    } else {
        float h = r.w / want;
        r.y += (r.h - h) / 2;
        r.h = h;
    }
    return r;
}

Rect Image::DrawRect() const { return FillPart(FittedRect()); }

Rect Image::FillPart(Rect r) const {
    float f = Clamp01(fillAmount);
    if (fill == ImageFill::Horizontal) {
        float w = r.w * f;
        // A width of 200 filled to 0.25 from the end keeps 50 and starts 150 further right.
        if (fillFromEnd) r.x += r.w - w;
        r.w = w;
    } else if (fill == ImageFill::Vertical) {
        float h = r.h * f;
        if (fillFromEnd) r.y += r.h - h;
        r.h = h;
    }
    return r;
}

void Image::SetNativeSize() {
    const SpriteInfo* info = sprite.empty() ? nullptr : SpriteLibrary::Find(sprite);
    auto* rt = rectTransform();
    if (!info || !rt || info->aspect.x <= 0 || info->aspect.y <= 0) return;
    // The height is read before the anchors collapse, as a stretched rectangle takes part of its
    // size from them. Afterwards the size delta is the whole size: height 50 with a 2:1 sprite
    // gives 100 x 50.
    float h = rt->size().y > 0 ? rt->size().y : nativeHeight;
    rt->anchorMax = rt->anchorMin;
    rt->SetSizeDelta({h * info->aspect.x / info->aspect.y, h});
}

void Image::Draw(RenderContext& ctx) {
    GameObject* go = gameObject();
    if (!go) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    const Rect full = FitToSprite(PassRect());
    Rect r = FillPart(full);
    if (r.w <= 0 || r.h <= 0) return;
    Affine m = ScreenMatrix(ctx);
    if (!sprite.empty() && SpriteLibrary::Has(sprite)) {
        // The picture keeps its place; a partial fill shows only its share, clipped on screen.
        bool partial = r.w < full.w - 1e-4f || r.h < full.h - 1e-4f;
        if (partial) {
            Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
            // The screen's y runs the other way, so the corners are sorted before they form a
            // clip.
            ctx.renderer.PushClip(Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        }
        // Maps (0, 0) to the top left of the rectangle and (1, 1) to the bottom right. It uses
        // full, not r, so a partial fill does not squash the picture.
        Affine box = m * Affine{full.w, 0, 0, -full.h, full.x, full.y + full.h};
        SpriteLibrary::Draw(sprite, ctx.renderer, box, c);
        if (partial) ctx.renderer.PopClip();
        return;
    }
    auto local = RoundedRect(r, cornerRadius);
    std::vector<Vec2> pts;
    pts.reserve(local.size());
    for (auto& p : local) pts.push_back(m.Apply(p));
    ctx.renderer.FillPolygon(pts, c);
    if (outlineWidth > 0) {
        // Multiplying by the fill's alpha lets the outline fade with the element.
        Color oc = outlineColor.WithAlpha(outlineColor.a * c.a);
        ctx.renderer.StrokePolyline(pts, outlineWidth * m.ScaleY(), oc, true);
    }
}

}  // namespace engine
