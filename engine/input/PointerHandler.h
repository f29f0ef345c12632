#pragma once
#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    Vec2 screenPosition;   // pixels, origin top left
    Vec2 worldPosition;    // through the main camera
    Vec2 pressScreenPosition;
    int pointerId = 0;
    int tapCount = 1;
};

// Implemented by components that want the pointer: UI elements (hit by their rectangle, UI first)
// and world objects (hit by their colliders). Enter and exit follow the pointer over the target;
// down and up are the press and release that began on it; drag is every move while pressed.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine
