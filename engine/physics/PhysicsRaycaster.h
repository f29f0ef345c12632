#pragma once
// Internal to the engine: the game does not include this header; InstallDefaultSystems
// (engine/EngineSetup.h) registers it, and an object takes pointer events by implementing
// IPointerHandler (engine/input/PointerHandler.h) next to a collider.
#include "engine/input/Input.h"

namespace engine {

// Pointer hits on the world: the colliders under the pointer (seen through the main camera) whose
// object, or whose body's object, has an enabled component that handles the pointer. The nearest
// such collider wins (smallest depth, then the most recently enabled); colliders without a
// handler are looked through. Disabled colliders are not hit, so an object being dragged can
// switch its collider off to let the pointer find what lies beneath it.
class PhysicsRaycaster : public PointerRaycaster {
public:
    static constexpr int kPriority = 0;
    int Priority() const override { return kPriority; }
    IPointerHandler* Raycast(Vec2 screen, GameObject** hitObject) override;
};

}  // namespace engine
