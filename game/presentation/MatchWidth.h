#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
}

// Keeps a given width of the scene visible whatever the screen's aspect: the camera's
// orthographic size follows sceneWidth every frame.
class MatchWidth : public engine::ComponentOf<MatchWidth> {
public:
    float sceneWidth = 10;
    engine::Handle<engine::Camera> _camera;

    void Start() override;
    void LateUpdate() override;
    // Applies sceneWidth to the camera now.
    void Apply();

    static float OrthographicSize(float sceneWidth, float screenWidthPx, float screenHeightPx);
};
