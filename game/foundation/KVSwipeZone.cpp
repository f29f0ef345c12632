/*
 * Stores the press position, and on release measures the line to the end point, which becomes a
 * swipe, a press or nothing. Pointer events and plain positions share PressAt and ReleaseAt, so
 * both give the same results. A swipe reaches the bus before the listeners of ZoneSwiped.
 */
#include "game/foundation/KVSwipeZone.h"

#include "game/foundation/KVEventManager.h"
#include "game/foundation/KVMaths.h"

namespace Corvane::Tools {
namespace {
engine::Vec2 YUp(engine::Vec2 screen) { return {screen.x, -screen.y}; }
}  // namespace

void KVSwipeZone::PressAt(engine::Vec2 screen) { _firstTouchPosition = YUp(screen); }

void KVSwipeZone::ReleaseAt(engine::Vec2 screen) {
    _destination = YUp(screen);
    _deltaSwipe = _destination - _firstTouchPosition;
    _length = _deltaSwipe.Length();
    // With the default limits, a length of 60 is a swipe, 5 is a press and 30 is neither.
    if (_length > MinimalSwipeLength) {
        _angle = KVMaths::AngleBetween(_deltaSwipe, {1, 0});
        _swipeDirection = AngleToSwipeDirection(_angle);
        Swipe();
    }
    if (_length < MaximumPressLength) Press();
}

void KVSwipeZone::OnPointerDown(const engine::PointerEvent& e) { PressAt(e.screenPosition); }
void KVSwipeZone::OnPointerUp(const engine::PointerEvent& e) { ReleaseAt(e.screenPosition); }
void KVSwipeZone::OnPointerEnter(const engine::PointerEvent& e) {
    // With MouseMode off, entering the zone counts as a press and leaving it as a release.
    if (!MouseMode) OnPointerDown(e);
}
void KVSwipeZone::OnPointerExit(const engine::PointerEvent& e) {
    if (!MouseMode) OnPointerUp(e);
}

void KVSwipeZone::Swipe() {
    KVSwipeEvent ev(_swipeDirection, _angle, _length, _firstTouchPosition, _destination);
    KVEventManager::TriggerEvent(ev);
    if (ZoneSwiped.HasListeners()) ZoneSwiped.Invoke(ev);
}

void KVSwipeZone::Press() {
    if (ZonePressed.HasListeners()) ZonePressed.Invoke();
}

KVPossibleSwipeDirections KVSwipeZone::AngleToSwipeDirection(float angle) {
    // The right sector wraps through 0, so it needs two tests; 350 and 10 both count as right.
    if (angle < 45 || angle >= 315) return KVPossibleSwipeDirections::Right;
    if (angle < 135) return KVPossibleSwipeDirections::Up;
    if (angle < 225) return KVPossibleSwipeDirections::Left;
    return KVPossibleSwipeDirections::Down;
}

}  // namespace Corvane::Tools
