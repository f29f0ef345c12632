/*
 * Recomputes the camera's size from the wanted scene width and the screen's current pixels, so a
 * resize or rotation is picked up without an event.
 */
#include "game/presentation/MatchWidth.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/camera/Camera.h"

float MatchWidth::OrthographicSize(float sceneWidth, float screenWidthPx, float screenHeightPx) {
    if (screenWidthPx <= 0) return 0;
    // Half the visible height: 10 units on 1080x1920 give 10 / 1080 * 0.5 * 1920 = 8.89.
    return sceneWidth / screenWidthPx * 0.5f * screenHeightPx;
}

void MatchWidth::Start() {
    if (!_camera) _camera = GetComponent<engine::Camera>();
    Apply();
}

void MatchWidth::LateUpdate() { Apply(); }

void MatchWidth::Apply() {
    if (auto* cam = _camera.Get())
        cam->orthographicSize = OrthographicSize(sceneWidth, static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height()));
}
