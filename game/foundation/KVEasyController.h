#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Tools {

// A stand-alone touch tester: logs taps and swipes and moves or turns the configured player.
class KVEasyController : public engine::ComponentOf<KVEasyController> {
public:
    engine::Handle<engine::GameObject> player;
    engine::Vec2 fp, lp;
    float angle = 0;
    float swipeDistanceX = 0, swipeDistanceY = 0;
    // The player's turn about the vertical axis, in degrees; a flat view shows it as a narrowing.
    float playerYaw = 0;

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(player); }
    // One touch as the engine reports it (screen pixels, y down).
    void HandleTouch(int phase, engine::Vec2 screen, int tapCount);
};

}  // namespace Corvane::Tools
