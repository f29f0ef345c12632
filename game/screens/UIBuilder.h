#pragma once

namespace engine {
class GameObject;
}

// Builds the presentation half of the gameplay scene under sceneRoot (a child of it each):
//  - "Camera": engine::Camera + MatchWidth + CameraController (the level's one view);
//  - "Sound": SoundController with its music and effects sources;
//  - "Canvas": the UI canvas with the main menu, the level HUD with its tower row and the
//    boss-duel HUD, and UIController wired to all of them.
// Call it after the data controllers exist and before the first frame: the controllers start
// with the scene (UIController then starts the menu, or the first level on a new profile).
void BuildPresentation(engine::GameObject* sceneRoot);
