#pragma once
#include <functional>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Singleton.h"

namespace engine {
class CanvasScaler;
}
class MatchWidth;

// The one view of the level. The controller's own object carries the camera and its MatchWidth,
// so `camera` is normally the controller's own transform: moves tween it, shakes wobble it, and
// riding along with the hero or the flying boss re-parents it.
class CameraController
    : public engine::ComponentOf<CameraController, Corvane::Tools::Singleton<CameraController>> {
public:
    engine::Handle<engine::GameObject> camera;
    engine::Handle<MatchWidth> matchWidth;
    engine::Handle<engine::CanvasScaler> canvasScaler;
    float initSceneWidth = 14.06676f;
    engine::RoutineHandle CRunCinematics;
    engine::RoutineHandle CMoveToPosition;

    // Every camera target sits at this height, banner or not: the level's fit keeps the
    // banner's strip free from the start (GameplayController::FitToView), so a banner that
    // comes or goes mid-level never has a view aimed without it.
    float camPosY() const { return kPosY; }
    static constexpr float kPosY = 3.0f;
    // The bottom strip a banner may cover, in screen pixels: the adaptive banner's height.
    static float BannerReserve(float screenWidth) { return engine::AdNetwork::AdaptiveBannerSize(screenWidth).y; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void FocusToObject(engine::Vec2 pos);
    void RunCimematics(engine::Vec2 pos, float delayBefore, float moveDuration, float holdDuration,
                       float backDuration, float delayAfter, std::function<void()> callback);
    void MoveToPosition(engine::Vec2 pos, float delayBefore, float moveDuration, float delayAfter,
                        std::function<void()> callback);
    void StartZoomOut(float duration, float zoomDistance);
    // hero: the hero's object, or null when there is none (zooming in then does nothing).
    void ZoomInPlayer(engine::GameObject* hero);
    void ZoomOutPlayer(engine::GameObject* hero);
    void SetCameraParent(engine::GameObject* parent);
    void UnsetCameraParent();
    void ShakeCamera();
    void ShakeCamera(float repeat, float offset, float time);
    void ResetMatchWidth();

    float sceneWidth() const;
    void SetSceneWidth(float w);

    // Canvas match for a screen: 1 (height) when wider than 9:16, else 0 (width).
    static float CanvasMatchFor(float screenWidth, float screenHeight);

private:
    engine::GameObject* Rig() const;
    engine::GameObject* Cam() const;
    engine::Routine MoveRoutine(engine::Vec2 target, float delayBefore, float moveDuration, float delayAfter,
                                std::function<void()> callback);
    engine::Routine CinematicRoutine(engine::Vec2 target, float delayBefore, float moveDuration,
                                     float holdDuration, float backDuration, float delayAfter,
                                     std::function<void()> callback);
    engine::Routine ZoomOutRoutine(float duration, float zoomDistance);
    engine::Routine ShakeRoutine(float repeat, float offset, float time);
};
