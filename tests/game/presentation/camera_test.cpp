/*
 * Checks the view's sizing and movement on a small rig, without the rest of the game. MatchWidth
 * turns a scene width into the camera's orthographic size, while CameraController moves the rig,
 * shakes it, hangs it on other objects and changes that width for zooms. Effects advance only as
 * the engine is stepped, so the tests start one, run a measured time and look at the rig or the
 * width. Times are chosen a little before or after a phase ends, to leave room for frame rounding.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/MatchWidth.h"
#include "game/services/AdsController.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kDt = 1.0f / 60;

// An engine with the view as the gameplay scene builds it: camera, scene width and controller on
// one object, and the advertising controller the camera reads the banner state from.
struct CameraFixture : ::testing::Test {
    engine::Engine eng;
    GameObject* rig = nullptr;
    CameraController* cc = nullptr;
    MatchWidth* mw = nullptr;
    engine::Camera* cam = nullptr;
    AdsController* ads = nullptr;

    // The engine is a member, so it exists before any object is created here. The closing step
    // gives the new components a frame before a test uses them.
    void SetUp() override {
        engine::Random::Seed(7);
        engine::Screen::SetSize({1080, 1920});
        ads = GameObject::Create("Ads")->AddComponent<AdsController>();
        rig = GameObject::Create("Camera");
        cam = rig->AddComponent<engine::Camera>();
        mw = rig->AddComponent<MatchWidth>();
        mw->sceneWidth = 14.06676f;
        cc = rig->AddComponent<CameraController>();
        eng.Step(kDt);
    }
    void Run(float seconds) { eng.RunFor(seconds, kDt); }
};

TEST(MatchWidthMath, OrthographicSizeKeepsTheSceneWidth) {
    // The size is half the visible height: width 10 on 1080x1920 gives a height of 17.7778 and so
    // 8.8889. A screen width of 0 yields 0 instead of a division by zero.
    EXPECT_NEAR(MatchWidth::OrthographicSize(10, 1080, 1920), 8.8889f, 1e-3f);
    EXPECT_NEAR(MatchWidth::OrthographicSize(14.06676f, 1080, 2400), 14.06676f / 1080 * 0.5f * 2400, 1e-4f);
    EXPECT_EQ(MatchWidth::OrthographicSize(10, 0, 1920), 0);
}

TEST(MatchWidthMath, CanvasMatchesWidthUpToNineBySixteen) {
    // The limit is 1080 / 1920 = 0.5625 and includes that value itself. 1200 / 1920 = 0.625 lies
    // above it and switches the match to height.
    struct Case { float w, h, match; } cases[] = {
        {1080, 1920, 0},  // exactly 9:16
        {1080, 2400, 0},  // a tall phone
        {1200, 1920, 1},  // a tablet
        {1920, 1080, 1},  // landscape
    };
    for (auto c : cases) EXPECT_EQ(CameraController::CanvasMatchFor(c.w, c.h), c.match) << c.w << "x" << c.h;
}

TEST_F(CameraFixture, CameraSizeFollowsTheSceneWidthEachFrame) {
    mw->sceneWidth = 10;
    eng.Step(kDt);
    EXPECT_NEAR(cam->orthographicSize, 8.8889f, 1e-3f);
    // Only the screen changes here, and the size must still follow: a width of 10 on 1080x2400
    // gives about 11.11.
    engine::Screen::SetSize({1080, 2400});
    eng.Step(kDt);
    EXPECT_NEAR(cam->orthographicSize, 10.0f / 1080 * 0.5f * 2400, 1e-3f);
}

TEST_F(CameraFixture, FocusUsesOnlyXAndTheTargetHeight) {
    cc->FocusToObject({4, 99});
    // The 99 is dropped; the height of 3 is the controller's own, and the later tests expect it
    // too.
    EXPECT_EQ(rig->position(), Vec2(4, 3));
}

// The level's fit keeps the banner's strip free, so a banner coming mid-level leaves the view
// where it was aimed.
TEST_F(CameraFixture, ABannerDoesNotMoveTheTargetsOfMoves) {
    ads->isBannerShown = true;
    cc->MoveToPosition({8, 0}, 0, 0.5f, 0, nullptr);
    Run(0.7f);
    EXPECT_NEAR(rig->position().x, 8, 1e-4f);
    EXPECT_NEAR(rig->position().y, 3, 1e-4f);
}

TEST_F(CameraFixture, MoveWaitsItsDelaysBeforeCallingBack) {
    int arrived = 0;
    // The phases add up to 0.5 + 1 + 0.5 = 2 s. The checks fall at 0.4 s, still waiting, at 1.9 s,
    // arrived but not yet reported, and at 2.1 s, reported once.
    cc->MoveToPosition({2, 0}, 0.5f, 1, 0.5f, [&] { ++arrived; });
    Run(0.4f);
    EXPECT_NEAR(rig->position().x, 0, 1e-4f) << "moved during the delay before";
    Run(1.5f);
    EXPECT_EQ(arrived, 0) << "called back before the delay after";
    Run(0.2f);
    EXPECT_EQ(arrived, 1);
}

TEST_F(CameraFixture, CinematicGoesThereAndComesBack) {
    cc->FocusToObject({1, 0});
    int done = 0;
    // Four phases of one second make 4 s in all. At 2.5 s the view rests at x 12, and by 4.2 s it
    // is back at the x of 1 where it was focused before the call.
    cc->RunCimematics({12, 0}, 1, 1, 1, 1, 0, [&] { ++done; });
    Run(2.5f);
    EXPECT_NEAR(rig->position().x, 12, 1e-3f) << "holding at the target";
    Run(1.7f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(rig->position().x, 1, 1e-3f);
    EXPECT_NEAR(rig->position().y, 3, 1e-3f);
}

TEST_F(CameraFixture, ZoomOutReachesItsWidthInAboutItsDuration) {
    cc->StartZoomOut(1, 22);
    Run(0.5f);
    EXPECT_GT(mw->sceneWidth, 15.5f);
    EXPECT_LT(mw->sceneWidth, 21.0f);
    Run(0.6f);
    // The width grows by a fixed step per frame, the whole distance from the initial width divided
    // over one second. The last step may pass 22 by up to that much, so the result is bounded from
    // both sides and then checked to stay put.
    float step = (22 - cc->initSceneWidth) * kDt;
    EXPECT_GE(mw->sceneWidth, 22);
    EXPECT_LE(mw->sceneWidth, 22 + step + 1e-3f);
    float settled = mw->sceneWidth;
    Run(1);
    EXPECT_EQ(mw->sceneWidth, settled);
}

TEST_F(CameraFixture, ZoomOutBelowTheCurrentWidthDoesNothing) {
    mw->sceneWidth = 22;
    // The target of 20 lies inside the current 22, so a zoom out has nothing to do and must not
    // narrow the view.
    cc->StartZoomOut(1, 20);
    Run(1.5f);
    EXPECT_EQ(mw->sceneWidth, 22);
}

TEST_F(CameraFixture, ZoomOutFromAZoomedInViewStillEnds) {
    // After a zoom in (width 9) a target under the normal width would walk the width away from
    // the target for ever; it must arrive instead.
    mw->sceneWidth = 9;
    cc->StartZoomOut(1, 12);
    Run(1.5f);
    EXPECT_GE(mw->sceneWidth, 12);
    EXPECT_LT(mw->sceneWidth, 12.5f);
}

TEST_F(CameraFixture, ShakeReturnsToItsBase) {
    cc->FocusToObject({5, 0});
    // The base is taken after focusing, since the shake has to end at the place where the view was
    // aimed and not at the origin.
    Vec2 base = rig->localPosition();
    cc->ShakeCamera();
    eng.Step(kDt);
    eng.Step(kDt);
    EXPECT_NE(rig->localPosition(), base) << "the shake did not move the view";
    Run(1);
    EXPECT_NEAR(rig->localPosition().x, base.x, 1e-4f);
    EXPECT_NEAR(rig->localPosition().y, base.y, 1e-4f);
}

TEST_F(CameraFixture, ShakeStaysWithinItsOffset) {
    cc->FocusToObject({5, 0});
    Vec2 base = rig->localPosition();
    cc->ShakeCamera(6, 0.3f, 0.05f);
    // Looks at each of 30 frames, half a second, because an overshoot in a single frame would be
    // invisible in the end position. The 0.3 limit holds for each axis separately.
    for (int i = 0; i < 30; ++i) {
        eng.Step(kDt);
        EXPECT_LE(std::fabs(rig->localPosition().x - base.x), 0.3f + 1e-4f);
        EXPECT_LE(std::fabs(rig->localPosition().y - base.y), 0.3f + 1e-4f);
    }
}

TEST_F(CameraFixture, RidingATransformFollowsItAndLetsGo) {
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->SetPosition({10, -2});
    cc->SetCameraParent(carrier);
    EXPECT_EQ(rig->parent(), carrier);
    Run(0.1f);
    carrier->SetPosition({20, -2});
    eng.Step(kDt);
    EXPECT_NEAR(rig->position().x, 20, 1e-3f);
    // Letting go must keep the world position: the view stays at x 20 although the carrier moves
    // on to 40.
    cc->UnsetCameraParent();
    EXPECT_EQ(rig->parent(), nullptr);
    carrier->SetPosition({40, -2});
    eng.Step(kDt);
    EXPECT_NEAR(rig->position().x, 20, 1e-3f);
}

TEST_F(CameraFixture, ViewIsReleasedWhenTheObjectItRidesIsPutAway) {
    GameObject* carrier = GameObject::Create("Boss");
    cc->SetCameraParent(carrier);
    carrier->SetActive(false);  // what the pool does with a cleared level object
    eng.Step(kDt);
    // The release gets two frames to happen. A view still parented to the inactive carrier would
    // be inactive itself, and its camera would stop drawing.
    eng.Step(kDt);
    EXPECT_EQ(rig->parent(), nullptr);
    EXPECT_TRUE(rig->activeInHierarchy());
    EXPECT_TRUE(cam->isActiveAndEnabled());
}

TEST_F(CameraFixture, ResetMatchWidthRestoresTheLevelWidth) {
    mw->sceneWidth = 30;
    cc->ResetMatchWidth();
    EXPECT_EQ(mw->sceneWidth, cc->initSceneWidth);
}

}  // namespace
