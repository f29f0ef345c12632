/*
 * Gives graphics their rectangle, screen matrix and final colour, using the canvas's values during
 * a pass and the object's world transform otherwise.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::LocalRect() const {
    auto* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Graphic::ContainsScreenPoint(Vec2 screen, const Affine& view) const {
    GameObject* go = gameObject();
    if (!go) return false;
    // view has to map world space to the screen, as Canvas::ViewMatrix does.
    Affine m = view * go->WorldMatrix();
    float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing: nothing to hit
    return LocalRect().Contains(m.Inverse().Apply(screen));
}

Affine Graphic::ScreenMatrix(const RenderContext& ctx) const {
    if (inPass_) return passMatrix_;
    GameObject* go = gameObject();
    return go ? ctx.view * go->WorldMatrix() : ctx.view;
}

Color Graphic::DrawColor(float groupAlpha) const {
    // Alphas multiply: colour 0.8, tint 0.5 and group 0.5 draw at 0.2.
    return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

}  // namespace engine
