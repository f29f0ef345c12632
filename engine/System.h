#pragma once

namespace engine {

// A per-frame part of the engine (input, figure animation, physics, rendering), run in its
// phase of Engine::Step.
class System {
public:
    virtual ~System() = default;
    virtual void Tick(float deltaTime, float unscaledDeltaTime) = 0;
};

enum class Phase { Input = 0, Animation, Physics, Render, Count };

}  // namespace engine
