#pragma once
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

// A pressable interface element. A click (press and release on the button) raises onClick when
// the button is interactable: enabled, on an active object, interactable itself, and not under
// a group that forbids interaction. A button that is not interactable still catches the pointer
// (nothing behind it is clicked) and draws its target graphic greyed. Pressing shrinks the
// button a little until the pointer is released or leaves it; the feedback runs on real time, so
// it also works while game time is frozen.
class Button : public ComponentOf<Button>, public IPointerHandler {
public:
    Button() = default;
    Button(const Button& o);

    UIEvent<> onClick;
    bool interactable = true;
    // The graphic greyed when not interactable; the first Graphic on the object when unset.
    Handle<Graphic> targetGraphic;
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.85f};
    float pressedScale = 0.92f;
    float pressDuration = 0.08f;

    bool IsInteractable() const;
    // The click of a finger on the button, for code that presses buttons (the bot, tests).
    // Same rules as a real click; true when the listeners ran.
    bool Click();
    bool pressed() const { return pressed_; }

    // Syncs the target graphic's tint with the interactable state (the canvas does this before
    // drawing).
    void RefreshVisual();

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

private:
    Graphic* ResolveTarget() const;
    void Release(bool animate);
    bool pressed_ = false;
    Vec2 restScale_{1, 1};
    Tween feedback_;
};

}  // namespace engine
