#pragma once
#include <cstddef>
#include <vector>

#include "engine/System.h"

namespace engine {

class Engine;
class Figure;
class BoneFollower;

// Phase::Animation: advances every active figure of its engine by the frame's game time (real
// time for figures that ask for it) x the figure's timeScale, delivering events and
// completions on the main thread, then moves every bone follower onto its bone.
class FigureSystem : public System {
public:
    explicit FigureSystem(Engine& engine) : engine_(&engine) {}
    void Tick(float deltaTime, float unscaledDeltaTime) override;

    // Called by figures and followers as they are enabled and disabled.
    static void Register(Figure* f, Engine* engine);
    static void Unregister(Figure* f);
    static void Register(BoneFollower* b, Engine* engine);
    static void Unregister(BoneFollower* b);
    static size_t ActiveFigureCount(const Engine* engine);

private:
    Engine* engine_;
};

// Adds the figure system to the engine's animation phase (once).
void InstallFigureSystem(Engine& engine);

}  // namespace engine
