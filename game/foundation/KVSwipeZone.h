#pragma once
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"
#include "game/foundation/KVEvents.h"

namespace Corvane::Tools {

using SwipeEvent = engine::UIEvent<KVSwipeEvent>;

// Turns a press-drag-release on an interface zone into a swipe (published on the bus and raised
// on ZoneSwiped) or a press. Positions are taken with y up, so "up" is up on the screen.
class KVSwipeZone : public engine::ComponentOf<KVSwipeZone>, public engine::IPointerHandler {
public:
    float MinimalSwipeLength = 50;
    float MaximumPressLength = 10;
    SwipeEvent ZoneSwiped;
    engine::UIEvent<> ZonePressed;
    bool MouseMode = true;

    virtual void OnPointerExit(const engine::PointerEvent& e) override;
    virtual void OnPointerEnter(const engine::PointerEvent& e) override;
    virtual void Swipe();
    virtual void Press();
    virtual void OnPointerDown(const engine::PointerEvent& e) override;
    virtual void OnPointerUp(const engine::PointerEvent& e) override;
    virtual KVPossibleSwipeDirections AngleToSwipeDirection(float angle);

    // The same gestures from plain positions (screen pixels, y down), for callers without events.
    void PressAt(engine::Vec2 screen);
    void ReleaseAt(engine::Vec2 screen);

    engine::Vec2 _firstTouchPosition;
    float _angle = 0;
    float _length = 0;
    engine::Vec2 _destination;
    engine::Vec2 _deltaSwipe;
    KVPossibleSwipeDirections _swipeDirection = KVPossibleSwipeDirections::Right;
};

}  // namespace Corvane::Tools
