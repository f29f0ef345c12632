#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// Units are canvas units with y up. The anchors are fractions of the parent's rectangle (min at
// the bottom left); equal anchors pin the element to a point, different anchors stretch it with
// the parent. sizeDelta is what the element adds to the anchors' span (its whole size for point
// anchors); anchoredPosition places the pivot relative to the anchors' reference point (the
// anchors' span sampled at the pivot). The element's local position is the pivot's place in the
// parent's rectangle, written to the object whenever the layout changes.
//
// Moving the object directly (a LocalMove tween) is taken over into anchoredPosition at the next
// layout, so tweens and anchors can be mixed.
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    // Size in canvas units along one axis, keeping the anchors (Unity-style helper).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Fills the anchors' span less the insets (left, bottom, right, top); an axis whose anchors
    // are a single point is first widened to the whole parent.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle in the element's own local space (pivot at the origin).
    Rect rect() const;
    Vec2 size() const { Rect r = rect(); return {r.w, r.h}; }
    // The parent's rectangle in the parent's local space; the canvas's when this is its root.
    Rect parentRect() const;

    // Writes the local position from the layout values now (also done by the canvas each frame).
    void Apply();
    // The same for a known parent rectangle, as the canvas's top-down pass does it.
    void ApplyIn(const Rect& parentRect);
    Rect RectIn(const Rect& parentRect) const;
    // The rectangle of the canvas's last layout pass (what drawing and hits use).
    const Rect& laidOutRect() const { return laidOut_; }
    // Corners of the rectangle through the object's world transform: bottom left, top left,
    // top right, bottom right (canvas units when the canvas object sits at the origin).
    void GetWorldCorners(Vec2 out[4]) const;

    void Awake() override { Apply(); }

private:
    void TakeOverExternalMove();
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Vec2 lastWritten_{};
    Rect laidOut_{};
    bool written_ = false;
};

}  // namespace engine
