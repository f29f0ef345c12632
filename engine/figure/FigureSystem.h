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
    // Moves every bone follower of the engine onto its bone.
    static void FollowAll(const Engine* engine);

private:
    Engine* engine_;
};

// Adds the figure system to the engine's animation phase (once), and a second pass of the bone
// followers to its physics phase: installed after the physics system, that pass runs after the
// bodies moved.
void InstallFigureSystem(Engine& engine);

}  // namespace engine
