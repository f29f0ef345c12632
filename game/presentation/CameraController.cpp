/*
 * Moves, zooms and shakes the view. Focusing, moves and cinematics act on Cam, the assigned camera
 * object, and aim at a given x while the height comes from camPosY; hero zooms, parenting and
 * shakes act on Rig, the controller's own object. Zooming changes the scene width held by
 * MatchWidth. Timed sequences are coroutines that start a tween and then wait for its length, not
 * for a signal that it ended. Callbacks passed to tweens hold a handle to the controller, since it
 * may be gone when they run.
 */
#include "game/presentation/CameraController.h"

#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/presentation/MatchWidth.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

using engine::GameObject;
using engine::Routine;
using engine::Vec2;

// The limit 0.5625 is 9:16. A 1080 x 1920 screen is exactly on it and gives 0, while 1200 x 1920
// is 0.625 and gives 1. A height of zero or less gives 0 without dividing.
float CameraController::CanvasMatchFor(float screenWidth, float screenHeight) {
    if (screenHeight <= 0) return 0;
    return screenWidth / screenHeight > 0.5625f ? 1.0f : 0.0f;
}

void CameraController::Awake() {
    // The base call registers this instance; without it Instance would have to search for it.
    Singleton::Awake();
    if (!camera) camera = gameObject();
}

void CameraController::Start() {
    matchWidth = GetComponent<MatchWidth>();
    if (auto* scaler = canvasScaler.Get())
        scaler->matchWidthOrHeight = CanvasMatchFor(static_cast<float>(engine::Screen::width()),
                                                    static_cast<float>(engine::Screen::height()));
}

// Riding on a level object (the dying hero, the flying boss) must not take the view down with
// it when that object is cleared away: step off it and stay in the scene.
void CameraController::OnDisable() {
    GameObject* go = gameObject();
    // Acts only when this object has a parent and is itself still switched on. An object switched
    // off directly is left where it is.
    if (!go || go->IsDestroyed() || !go->activeSelf() || !go->parent()) return;
    engine::Handle<CameraController> self(this);
    // Put off through a delayed call so that the parent is not changed in the middle of the
    // deactivation. The object is checked again then, as it may have been destroyed meanwhile.
    engine::Tweens::DelayedCall(0, [self] {
        if (auto* c = self.Get(); c && c->gameObject() && !c->gameObject()->IsDestroyed()) c->UnsetCameraParent();
    }, true);
}

GameObject* CameraController::Rig() const { return gameObject(); }

GameObject* CameraController::Cam() const {
    GameObject* c = camera.Get();
    return c ? c : gameObject();
}

float CameraController::sceneWidth() const {
    MatchWidth* m = matchWidth.Get();
    // The handle is filled in Start, so an earlier call looks the component up itself. With no
    // MatchWidth the initial width is reported.
    if (!m) m = GetComponent<MatchWidth>();
    return m ? m->sceneWidth : initSceneWidth;
}

// Has no effect on an object without a MatchWidth.
void CameraController::SetSceneWidth(float w) {
    MatchWidth* m = matchWidth.Get();
    if (!m) m = GetComponent<MatchWidth>();
    if (m) m->sceneWidth = w;
}

void CameraController::ResetMatchWidth() { SetSceneWidth(initSceneWidth); }

void CameraController::FocusToObject(Vec2 pos) { Cam()->SetPosition({pos.x, camPosY()}); }

void CameraController::MoveToPosition(Vec2 pos, float delayBefore, float moveDuration, float delayAfter,
                                      std::function<void()> callback) {
    Vec2 target{pos.x, camPosY()};
    CMoveToPosition = StartCoroutine(MoveRoutine(target, delayBefore, moveDuration, delayAfter, std::move(callback)));
}

Routine CameraController::MoveRoutine(Vec2 target, float delayBefore, float moveDuration, float delayAfter,
                                      std::function<void()> callback) {
    co_await engine::WaitForSeconds(delayBefore);
    engine::Tweens::Move(Cam(), target, moveDuration);
    // The tween runs alongside, so this wait covers its length plus the pause. With delays of 0.5
    // and 0.25 around a move of 1, the callback comes after about 1.75 seconds.
    co_await engine::WaitForSeconds(moveDuration + delayAfter);
    if (callback) callback();
}

void CameraController::RunCimematics(Vec2 pos, float delayBefore, float moveDuration, float holdDuration,
                                     float backDuration, float delayAfter, std::function<void()> callback) {
    Vec2 target{pos.x, camPosY()};
    CRunCinematics = StartCoroutine(CinematicRoutine(target, delayBefore, moveDuration, holdDuration, backDuration,
                                                     delayAfter, std::move(callback)));
}

Routine CameraController::CinematicRoutine(Vec2 target, float delayBefore, float moveDuration, float holdDuration,
                                           float backDuration, float delayAfter, std::function<void()> callback) {
    // Read before the first delay, so the view returns to where it stood when the sequence began,
    // even if something moves it during that delay.
    Vec2 home = Cam()->position();
    co_await engine::WaitForSeconds(delayBefore);
    engine::Tweens::Move(Cam(), target, moveDuration).SetEase(engine::Ease::InOutQuad);
    // Includes the hold at the target, so the way back starts only after moveDuration and
    // holdDuration have both passed.
    co_await engine::WaitForSeconds(moveDuration + holdDuration);
    engine::Tweens::Move(Cam(), home, backDuration);
    co_await engine::WaitForSeconds(backDuration + delayAfter);
    if (callback) callback();
}

void CameraController::StartZoomOut(float duration, float zoomDistance) {
    StartCoroutine(ZoomOutRoutine(duration, zoomDistance));
}

Routine CameraController::ZoomOutRoutine(float duration, float zoomDistance) {
    // This routine only widens the view; one that is already wide enough is left as it is.
    if (sceneWidth() >= zoomDistance) co_return;
    // A frozen first frame gives no step: wait for time to move.
    while (engine::Time::deltaTime() <= 0) co_await engine::NextFrame();
    float dt = engine::Time::deltaTime();
    float d = duration > 0 ? duration : dt;
    // The step is fixed from a single frame's time. From 10 to 12 in 1 second at 0.02 per frame it
    // is 0.04, about 50 frames. A duration of 0 or less makes d equal dt, so the step is the whole
    // distance. The last step may pass the target slightly.
    float step = (zoomDistance - initSceneWidth) * dt / d;
    // Zoomed in below the normal width, a target under it would be walked away from for ever;
    // head for the target from where the view is instead.
    if (step <= 0) step = (zoomDistance - sceneWidth()) * dt / d;
    while (sceneWidth() < zoomDistance) {
        SetSceneWidth(sceneWidth() + step);
        co_await engine::NextFrame();
    }
}

void CameraController::ZoomInPlayer(GameObject* hero) {
    if (!hero) return;
    GameObject* rig = Rig();
    // Once the rig is a child of the hero, the slide to local (0, 0) ends on the hero even if the
    // hero moves meanwhile.
    rig->SetParent(hero, true);
    engine::Tweens::LocalMove(rig, {0, 0}, 2.3f);
    engine::Handle<CameraController> self(this);
    // The width is captured once: the zoom ends 5 below it, and the getter falls back on it if the
    // controller is gone. On completion the rig leaves the hero again.
    float w = sceneWidth();
    engine::Tweens::To([self, w] { return self ? self->sceneWidth() : w; },
                       [self](float v) { if (self) self->SetSceneWidth(v); }, w - 5, 2.3f)
        .SetTarget(rig)
        .OnComplete([self] { if (self) self->UnsetCameraParent(); });
}

void CameraController::ZoomOutPlayer(GameObject* hero) {
    GameObject* rig = Rig();
    // Position and width are read before the jump below, because the view returns to them. It cuts
    // to the hero at once, 5 narrower, holds for 5.9 seconds and then takes 2.3 to go back, about
    // 8.2 in all. Without a hero only the width jumps.
    Vec2 home = rig->position();
    float w = sceneWidth();
    if (hero) rig->SetPosition(hero->position());
    SetSceneWidth(w - 5);
    engine::Handle<CameraController> self(this);
    engine::Tweens::DelayedCall(5.9f, [self, home, w] {
        CameraController* c = self.Get();
        if (!c) return;
        engine::Tweens::To([self, w] { return self ? self->sceneWidth() : w; },
                           [self](float v) { if (self) self->SetSceneWidth(v); }, w, 2.3f)
            .SetTarget(c->Rig());
        engine::Tweens::Move(c->Rig(), home, 2.3f);
    }, true);
}

void CameraController::SetCameraParent(GameObject* parent) {
    if (!parent) return;
    // A move of zero length brings the view to the parent's x at the usual height; the parent's
    // own height is not used.
    MoveToPosition(parent->position(), 0, 0, 0, nullptr);
    Rig()->SetParent(parent, true);
}

void CameraController::UnsetCameraParent() { Rig()->SetParent(nullptr, true); }

// Six jolts of 0.05 seconds make a shake of about 0.3, followed by 0.05 to settle.
void CameraController::ShakeCamera() { ShakeCamera(6, 0.3f, 0.05f); }

void CameraController::ShakeCamera(float repeat, float offset, float time) {
    StartCoroutine(ShakeRoutine(repeat, offset, time));
}

Routine CameraController::ShakeRoutine(float repeat, float offset, float time) {
    // Each jolt is picked around this starting point and not around the previous jolt, so the
    // targets stay within offset of it on both axes and do not drift.
    Vec2 base = Cam()->localPosition();
    // The count is compared as a float, so a repeat of 2.5 gives three jolts. With 0 or less there
    // are none and only the closing move runs.
    for (int count = 0; static_cast<float>(count) < repeat; ++count) {
        Vec2 to{engine::Random::Range(base.x - offset, base.x + offset),
                engine::Random::Range(base.y - offset, base.y + offset)};
        engine::Tweens::LocalMove(Rig(), to, time);
        co_await engine::WaitForSeconds(time);
    }
    engine::Tweens::LocalMove(Rig(), base, time);
}
