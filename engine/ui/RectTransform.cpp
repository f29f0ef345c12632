/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle around the pivot and a
 * local position in the parent. The rectangle can be derived on demand by climbing the parents, or
 * laid out by the canvas, which passes the parent's rectangle to ApplyIn. Each write of the
 * position is remembered, so a move made directly on the object is noticed and added to the
 * anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Rect RectOf(const GameObject* go) {
    if (!go) return {};
    // The canvas is asked first, since its rectangle overrides a RectTransform on the same object.
    if (auto* canvas = go->GetComponent<Canvas>()) return canvas->rootRect();
    if (auto* rt = go->GetComponent<RectTransform>()) return rt->rect();
    return {};
}
}  // namespace

Rect RectTransform::parentRect() const {
    GameObject* go = gameObject();
    if (!go) return {};
    // The canvas object's own rectangle is the screen's, whatever its RectTransform says.
    if (go->GetComponent<Canvas>()) return {};
    return RectOf(go->parent());
}

Rect RectTransform::RectIn(const Rect& p) const {
    Vec2 amin{p.x + p.w * anchorMin.x, p.y + p.h * anchorMin.y};
    Vec2 amax{p.x + p.w * anchorMax.x, p.y + p.h * anchorMax.y};
    // The size is the anchor span plus the delta: a parent 400 wide, anchors 0 to 1 and delta -40
    // give 360. With pivot 0.5 the rectangle then starts at -180, the pivot being the origin.
    Vec2 sz = (amax - amin) + sizeDelta_;
    return Rect{-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
}

Rect RectTransform::rect() const {
    GameObject* go = gameObject();
    if (go)
        if (auto* canvas = go->GetComponent<Canvas>()) return canvas->rootRect();
    return RectIn(parentRect());
}

Vec2 RectTransform::anchoredPosition() const {
    const_cast<RectTransform*>(this)->TakeOverExternalMove();
    return anchoredPosition_;
}

void RectTransform::TakeOverExternalMove() {
    GameObject* go = gameObject();
    if (!go || !written_) return;  // the canvas object's own transform is never written
    Vec2 now = go->localPosition();
    // If 10 was written and the object now stands at 25, the anchored position grows by 15, so the
    // next layout keeps the move instead of undoing it.
    if (now != lastWritten_) {
        anchoredPosition_ += now - lastWritten_;
        lastWritten_ = now;
    }
}

void RectTransform::Apply() {
    GameObject* go = gameObject();
    if (!go) return;
    if (auto* canvas = go->GetComponent<Canvas>()) {
        laidOut_ = canvas->rootRect();
        return;
    }
    ApplyIn(parentRect());
}

void RectTransform::ApplyIn(const Rect& p) {
    GameObject* go = gameObject();
    if (!go) return;
    // Has to run before the position is overwritten below, or a move made from outside would be
    // lost.
    TakeOverExternalMove();
    laidOut_ = RectIn(p);
    Vec2 amin{p.x + p.w * anchorMin.x, p.y + p.h * anchorMin.y};
    Vec2 amax{p.x + p.w * anchorMax.x, p.y + p.h * anchorMax.y};
    // The pivot's place within the anchor span; when both anchors coincide, it is that point.
    Vec2 ref = amin + Vec2::Scale(amax - amin, pivot);
    Vec2 pos = ref + anchoredPosition_;
    go->SetLocalPosition(pos);
    lastWritten_ = pos;
    written_ = true;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // Settles an outside move first; otherwise Apply would find it later and add it on top of p.
    TakeOverExternalMove();
    anchoredPosition_ = p;
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    TakeOverExternalMove();
    sizeDelta_ = s;
    Apply();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    TakeOverExternalMove();
    anchorMin = min;
    anchorMax = max;
    Apply();
}

void RectTransform::SetPivot(Vec2 p) {
    TakeOverExternalMove();
    pivot = p;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = parentRect();
    // Solves the size formula for the delta: 300 wanted in a parent of 400 with anchors 0 to 1
    // gives -100.
    if (axis == 0) sizeDelta_.x = size - p.w * (anchorMax.x - anchorMin.x);
    else sizeDelta_.y = size - p.h * (anchorMax.y - anchorMin.y);
    Apply();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    TakeOverExternalMove();
    // An axis pinned to a point spans the whole parent; an axis that already spans keeps its
    // anchors and takes the insets inside them.
    if (anchorMin.x == anchorMax.x) {
        anchorMin.x = 0;
        anchorMax.x = 1;
    }
    if (anchorMin.y == anchorMax.y) {
        anchorMin.y = 0;
        anchorMax.y = 1;
    }
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The pivot's offset from the span's reference point that these insets produce.
    anchoredPosition_ = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
    Apply();
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    GameObject* go = gameObject();
    Affine m = go ? go->WorldMatrix() : Affine{};
    // Corners go bottom left, top left, top right, bottom right in the object's y-up space.
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.h});
    out[2] = m.Apply({r.x + r.w, r.y + r.h});
    out[3] = m.Apply({r.x + r.w, r.y});
}

}  // namespace engine
