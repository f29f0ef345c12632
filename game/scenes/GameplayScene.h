#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Registers the scene "Gameplay": the profile, the catalogues, the pool, the level controller
// with its templates, the backdrop and the hand pointer, and the presentation (camera, sound,
// interface).
void RegisterGameplayScene(engine::Engine& engine);
// Builds the battle half of the scene under root (used by the scene and by tests).
void BuildBattle(engine::GameObject* root);
