/*
 * Checks how an orthographic camera maps between screen pixels and world units, and which camera
 * Camera::main answers with. The conversion tests build a camera of a chosen size and position,
 * then compare points and rectangles with values worked out by hand, passing the screen size in or
 * leaving it to the shared Screen. The others switch, tag and destroy cameras, or nest one engine
 * in another, and ask for the main camera after each change.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    // The screen size is shared state that outlives a test's engine, so it is put back for the
    // tests that follow.
    void TearDown() override { Screen::SetSize({1080, 1920}); }
    Camera* MakeCamera(float size, Vec2 pos = {}) {
        auto* g = GameObject::Create("camera");
        g->SetPosition(pos);
        auto* c = g->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
};

// A scene 10 units wide on a 1080 x 1920 phone needs an orthographic size of
// 10 / 1080 * 0.5 * 1920; the view must then show exactly those 10 units across.
TEST_F(CameraTest, OrthographicSizeShowsTheSceneWidthEdgeToEdge) {
    struct Case {
        Vec2 screen;
        float sceneWidth;
    };
    for (Case c : {Case{{1080, 1920}, 10}, Case{{1080, 2400}, 14.06676f}, Case{{1200, 1920}, 22}}) {
        // The orthographic size is half the visible height. For 10 units on 1080 x 1920 it is
        // about 8.889, so 17.78 units fill 1920 px; that is 108 px per unit, and 1080 / 108 = 10
        // units across.
        float size = c.sceneWidth / c.screen.x * 0.5f * c.screen.y;
        Camera* cam = MakeCamera(size, {4, 3});
        Vec2 left = cam->ScreenToWorldPoint({0, c.screen.y / 2}, c.screen);
        Vec2 right = cam->ScreenToWorldPoint({c.screen.x, c.screen.y / 2}, c.screen);
        EXPECT_NEAR(right.x - left.x, c.sceneWidth, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(left.x, 4 - c.sceneWidth / 2, 1e-3f);
        EXPECT_NEAR(left.y, 3, 1e-3f);
        Rect vis = cam->VisibleWorldRect(c.screen);
        EXPECT_NEAR(vis.h, 2 * size, 1e-3f);
        EXPECT_NEAR(vis.w, c.sceneWidth, 1e-3f);
        GameObject::Destroy(cam->gameObject());
        // A step of zero length lets the destroy finish without time passing, so the next case
        // starts without this camera.
        engine.Step(0);
    }
    EXPECT_NEAR(10.0f / 1080 * 0.5f * 1920, 8.889f, 1e-3f);
}

TEST_F(CameraTest, ScreenYGoesDownWorldYGoesUp) {
    Camera* cam = MakeCamera(9.6f);  // 100 px per unit on 1080 x 1920
    Vec2 s = cam->WorldToScreenPoint({1, 2}, {1080, 1920});
    EXPECT_NEAR(s.x, 540 + 100, 1e-3f);
    // The point lies 2 units above the camera, so at 100 px per unit it is 200 px above the
    // middle: 960 - 200 = 760.
    EXPECT_NEAR(s.y, 960 - 200, 1e-3f);
    EXPECT_NEAR(cam->PixelsPerUnit({1080, 1920}), 100, 1e-3f);
}

TEST_F(CameraTest, WorldScreenRoundTrip) {
    Camera* cam = MakeCamera(8.889f, {-7.5f, 3});
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{720, 1600}, Vec2{1920, 1080}})
        for (Vec2 w : {Vec2{0, 0}, Vec2{-12.25f, 7}, Vec2{30, -4.5f}}) {
            Vec2 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w, screen), screen);
            EXPECT_NEAR(back.x, w.x, 1e-3f);
            EXPECT_NEAR(back.y, w.y, 1e-3f);
        }
    // The camera follows its object: its position is the centre of the screen.
    cam->gameObject()->SetPosition({2, -1});
    Vec2 mid = cam->ScreenToWorldPoint({540, 960}, {1080, 1920});
    EXPECT_NEAR(mid.x, 2, 1e-4f);
    EXPECT_NEAR(mid.y, -1, 1e-4f);
}

TEST_F(CameraTest, LandscapeWindowIsLetterboxedToPortrait) {
    Camera* cam = MakeCamera(8.889f);
    cam->maxAspect = 9.0f / 16;
    Rect r = cam->PixelRect({1920, 1080});
    // The full height is kept and the width cut to 1080 * 9 / 16 = 607.5 px, which leaves a bar of
    // 656.25 px on either side.
    EXPECT_NEAR(r.w, 1080 * 9.0f / 16, 1e-3f);
    EXPECT_NEAR(r.x, (1920 - r.w) / 2, 1e-3f);
    EXPECT_NEAR(r.h, 1080, 1e-3f);
    // The letterboxed view shows the same world as a phone of that aspect.
    Vec2 left = cam->ScreenToWorldPoint({r.x, 540}, {1920, 1080});
    Vec2 right = cam->ScreenToWorldPoint({r.x + r.w, 540}, {1920, 1080});
    // The scale is 1080 / (2 * 8.889), about 60.75 px per unit, and 607.5 / 60.75 is 10. The
    // tolerance is wider because 8.889 is itself rounded.
    EXPECT_NEAR(right.x - left.x, 10, 1e-2f);
    // A screen narrower than the limit is used whole.
    EXPECT_EQ(cam->PixelRect({1080, 2400}), (Rect{0, 0, 1080, 2400}));
    // A degenerate size keeps conversions finite.
    cam->orthographicSize = 0;
    Vec2 p = cam->WorldToScreenPoint({1, 1}, {1080, 1920});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera(5);
    Camera* b = MakeCamera(5);
    // With no tag set the first camera made is the answer; a tagged one goes ahead of it only
    // while it is enabled.
    EXPECT_EQ(Camera::main(), a);
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tagged camera is enabled again before it is destroyed, so the null below comes from the
    // destroy and not from the earlier disabling.
    b->SetEnabled(true);
    GameObject::Destroy(b->gameObject());
    engine.Step(0);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenSizeDrivesTheDefaultConversions) {
    Camera* cam = MakeCamera(9.6f);
    Screen::SetSize({540, 960});
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
    // Without a size argument the conversion uses Screen: 960 / (2 * 9.6) = 50 px per unit,
    // counted from the centre at 270.
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 0}).x, 270 + 50, 1e-3f);
    Screen::SetSize({0, 0});  // a minimised window keeps the last real size
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));
}

}  // namespace

namespace {

TEST(CameraEngines, MainBelongsToTheRunningEngine) {
    Engine outer{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    Camera* outerCam = GameObject::Create("outer")->AddComponent<Camera>();
    {
        Engine inner{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
        // The outer camera still exists, but the inner engine is now the running one and has none.
        // Once the inner engine is destroyed at the end of the block, the outer camera is the
        // answer again.
        EXPECT_EQ(Camera::main(), nullptr);
        Camera* innerCam = GameObject::Create("inner")->AddComponent<Camera>();
        EXPECT_EQ(Camera::main(), innerCam);
    }
    EXPECT_EQ(Camera::main(), outerCam);
}

}  // namespace
