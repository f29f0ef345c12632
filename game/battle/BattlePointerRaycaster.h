#pragma once
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

// Lets the pointer find the battlefield's colliders: the hero to pick up, the floors to drop
// him on. The nearest collider under the pointer whose object (or a parent) handles the pointer
// is hit (the hero's box is a trigger; triggers on objects that do not handle the pointer are
// passed over like any other collider). Below the interface, which registers a higher priority.
class BattlePointerRaycaster : public engine::ComponentOf<BattlePointerRaycaster>, public engine::PointerRaycaster {
public:
    BattlePointerRaycaster() = default;
    BattlePointerRaycaster(const BattlePointerRaycaster& o) : ComponentOf(o), PointerRaycaster() {}
    int Priority() const override { return 0; }
    engine::IPointerHandler* Raycast(engine::Vec2 screen, engine::GameObject** hitObject) override;
    void OnEnable() override;
    void OnDisable() override;
};
