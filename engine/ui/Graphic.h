#pragma once
#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;

// The common part of images and labels: a colour, a fade alpha and whether the element catches
// the pointer. The drawn colour is color x tint (a button's disabled look) with the alpha of the
// enclosing groups multiplied in.
class Graphic : public Drawable, public IAlpha {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by a button that uses this graphic; white when nothing tints it.
    Color tint{1, 1, 1, 1};

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    void SetColor(Color c) { color = c; }

    RectTransform* rectTransform() const;
    // The rectangle in the object's own space (empty without a RectTransform).
    Rect LocalRect() const;
    // Screen point -> is it inside the rectangle, for a view from the canvas.
    bool ContainsScreenPoint(Vec2 screen, const Affine& view) const;
    Color DrawColor(float groupAlpha) const;

    // The canvas's drawing and hit passes hand each graphic its screen matrix and laid-out
    // rectangle, so nothing is recomputed per element. Outside a pass both are derived afresh.
    void BeginPass(const Affine& screenMatrix, const Rect& rect) {
        passMatrix_ = screenMatrix;
        passRect_ = rect;
        inPass_ = true;
    }
    void EndPass() { inPass_ = false; }
    Affine ScreenMatrix(const RenderContext& ctx) const;
    Rect PassRect() const { return inPass_ ? passRect_ : LocalRect(); }

private:
    Affine passMatrix_{};
    Rect passRect_{};
    bool inPass_ = false;
};

}  // namespace engine
