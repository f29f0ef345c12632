/*
 * Turns pointer events into clicks and a short press animation. Pointer down records the resting
 * scale and tweens to the pressed one; up, exit and disabling go through Release, which restores
 * it. The click is handled separately and checks interactability again.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGroup.h"

namespace engine {

// Copies the settings but not the press state or the running tween, so a clone made during a press
// does not share them.
Button::Button(const Button& o)
    : ComponentOf<Button>(o),
      IPointerHandler(),
      onClick(o.onClick),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      disabledTint(o.disabledTint),
      pressedScale(o.pressedScale),
      pressDuration(o.pressDuration) {}

bool Button::IsInteractable() const {
    GameObject* go = gameObject();
    if (!go || IsDestroyed() || !interactable || !enabled() || !go->activeInHierarchy()) return false;
    return UIGroup::InteractableAt(go);
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

Graphic* Button::ResolveTarget() const {
    // An unset or destroyed target falls back to a graphic on the button's own object.
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::RefreshVisual() {
    Graphic* g = ResolveTarget();
    if (!g) return;
    bool on = interactable && enabled() && (!gameObject() || UIGroup::InteractableAt(gameObject()));
    g->tint = on ? Color{1, 1, 1, 1} : disabledTint;
}

void Button::OnPointerDown(const PointerEvent&) {
    GameObject* go = gameObject();
    // A second down during a press is ignored; otherwise the pressed scale would be recorded as
    // the resting one.
    if (!go || !IsInteractable() || pressed_) return;
    pressed_ = true;
    restScale_ = go->localScale();
    feedback_.Kill();
    // Runs on real time, so the feedback still plays while the time scale is 0.
    feedback_ = Tweens::Scale(go, restScale_ * pressedScale, pressDuration).SetUpdate(true);
}

void Button::Release(bool animate) {
    // An up that follows an exit ends here, so one press is released once.
    if (!pressed_) return;
    pressed_ = false;
    GameObject* go = gameObject();
    feedback_.Kill();
    if (!go) return;
    if (animate && go->activeInHierarchy()) {
        feedback_ = Tweens::Scale(go, restScale_, pressDuration).SetUpdate(true);
    } else {
        go->SetLocalScale(restScale_);
    }
}

void Button::OnPointerUp(const PointerEvent&) { Release(true); }
void Button::OnPointerExit(const PointerEvent&) { Release(true); }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

// A button hidden mid-press must not stay shrunk when it is shown again.
void Button::OnDisable() { Release(false); }

void Button::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

}  // namespace engine
