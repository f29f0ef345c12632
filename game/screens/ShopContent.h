#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/screens/ShopDragInterface.h"
#include "game/screens/ShopInterfaceRef.h"

// The shop's drag area, parent of every page. A press inside it and its release more than
// kPageDragDistance screen units to the side turn the page: to the next one when the pointer
// ended to the left of where it began, else to the previous one. The pages do not follow the
// finger. Presses are read from the pointer state rather than from the area's own events, so a
// drag that begins on an item card still turns the page.
class ShopContent : public engine::ComponentOf<ShopContent> {
public:
    static constexpr float kPageDragDistance = 50;

    ShopInterfaceRef<ShopDragInterface> dragInterface;
    engine::Vec2 startPos;

    // The two ends of a drag, in screen coordinates (what Update feeds from the pointer).
    void OnBeginDrag(engine::Vec2 screen);
    void OnEndDrag(engine::Vec2 screen);
    bool dragging() const { return dragging_; }

    void Update() override;
    void OnDisable() override { dragging_ = false; }
    void RemapReferences(const engine::CloneMap& map) override { dragInterface.Remap(map); }

private:
    bool ContainsScreenPoint(engine::Vec2 screen) const;
    bool dragging_ = false;
};
