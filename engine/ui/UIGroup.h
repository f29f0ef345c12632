#pragma once
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

// Fades and locks a whole subtree of the interface: alpha multiplies into every element below,
// interactable false makes the buttons below refuse clicks, blocksRaycasts false lets the
// pointer pass through the subtree. Nested groups combine unless ignoreParentGroups.
class UIGroup : public ComponentOf<UIGroup>, public IAlpha {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    // What the groups on go and above it allow (enabled groups only).
    static bool InteractableAt(const GameObject* go);
    static bool BlocksRaycastsAt(const GameObject* go);
    static float AlphaAt(const GameObject* go);
};

}  // namespace engine
