#include "game/presentation/MatchWidth.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#if __has_include("engine/camera/Camera.h")
#include "engine/camera/Camera.h"
#define QM_HAS_CAMERA 1
#endif

float MatchWidth::OrthographicSize(float sceneWidth, float screenWidthPx, float screenHeightPx) {
    if (screenWidthPx <= 0) return 0;
    return sceneWidth / screenWidthPx * 0.5f * screenHeightPx;
}

void MatchWidth::Start() {
#ifdef QM_HAS_CAMERA
    if (!_camera) _camera = GetComponent<engine::Camera>();
#endif
    Apply();
}

void MatchWidth::LateUpdate() { Apply(); }

void MatchWidth::Apply() {
#ifdef QM_HAS_CAMERA
    if (auto* cam = _camera.Get())
        cam->orthographicSize = OrthographicSize(sceneWidth, static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height()));
#endif
}
