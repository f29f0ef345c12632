// The veil behind the menu's pop-up panels, as the recording renderer draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/battle/layout_fixture.h"
#include "engine/render/Screen.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"

namespace {

using layout_test::ChildNamed;
using layout_test::LayoutFixture;
using layout_test::UiOnScreen;
using engine::GameObject;
using engine::Rect;
using engine::Vec2;

// With a panel open its veil covers the whole window at every portrait shape the game runs in,
// dark enough that no label or number of the menu reads through beside the panel.
TEST_F(LayoutFixture, AnOpenPanelVeilsTheWholeScreen) {
    struct Case {
        const char* what;
        Vec2 screen;
        engine::Handle<Panel> UIController::*panel;
    };
    const Case cases[] = {
        {"shop at 540 x 960", {540, 960}, &UIController::shopPanel},
        {"shop at 390 x 844", {390, 844}, &UIController::shopPanel},
        {"lucky wheel at 540 x 960", {540, 960}, &UIController::luckyWheelPanel},
        {"lucky wheel at 390 x 844", {390, 844}, &UIController::luckyWheelPanel},
        {"challenges at 390 x 844", {390, 844}, &UIController::challengePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(c.screen);
        renderer->SetScreenSize(c.screen);
        Panel* p = (ui->*c.panel).Get();
        ASSERT_NE(p, nullptr);
        p->OnOpen();
        Step(5);
        bool veiled = false;
        float darkest = 0;
        for (const auto& pr : renderer->primitives()) {
            const Rect& r = pr.bounds;
            if (r.x > 0.5f || r.y > 0.5f || r.x + r.w < c.screen.x - 0.5f || r.y + r.h < c.screen.y - 0.5f) continue;
            const bool dark = pr.color.r < 0.2f && pr.color.g < 0.2f && pr.color.b < 0.2f;
            if (dark) darkest = std::max(darkest, pr.color.a);
            if (dark && pr.color.a >= 0.8f) veiled = true;
        }
        EXPECT_TRUE(veiled) << "no dark veil over the whole screen; the darkest full-screen cover has alpha "
                            << darkest;
        p->OnClose();
        Step(2);
    }
}

// Each menu panel's title ribbon hangs wholly inside the window, its top not cut off.
TEST_F(LayoutFixture, EveryPanelsRibbonLiesInsideTheScreen) {
    struct Case {
        const char* what;
        Vec2 screen;
        engine::Handle<Panel> UIController::*panel;
    };
    const Case cases[] = {
        {"shop at 540 x 960", {540, 960}, &UIController::shopPanel},
        {"shop at 390 x 844", {390, 844}, &UIController::shopPanel},
        {"lucky wheel at 540 x 960", {540, 960}, &UIController::luckyWheelPanel},
        {"lucky wheel at 390 x 844", {390, 844}, &UIController::luckyWheelPanel},
        {"challenges at 540 x 960", {540, 960}, &UIController::challengePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(c.screen);
        renderer->SetScreenSize(c.screen);
        Panel* p = (ui->*c.panel).Get();
        ASSERT_NE(p, nullptr);
        p->OnOpen();
        Step(5);
        GameObject* box = ChildNamed(p->gameObject(), "Box");
        ASSERT_NE(box, nullptr);
        GameObject* ribbon = ChildNamed(box, "Title");
        ASSERT_NE(ribbon, nullptr);
        const Rect r = UiOnScreen(ribbon);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.screen.x && r.y + r.h <= c.screen.y)
            << "the ribbon is drawn at (" << r.x << "," << r.y << ") " << r.w << " x " << r.h;
        p->OnClose();
        Step(2);
    }
}

}  // namespace
