// Every pop-up panel as the recording renderer draws it: its veil and, for the menu's panels,
// where its title ribbon hangs.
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

// A phone's screen and the insets its notch and home bar keep clear (pixels: a 16:9 phone has
// none, a 390 x 844 one loses 47 at the top and 34 at the bottom); a panel with a title ribbon
// hangs it from the top of its box.
struct PanelCase {
    const char* what;
    Vec2 screen;
    float insetTop, insetBottom;
    engine::Handle<Panel> UIController::*panel;
    bool ribbon;
};
const PanelCase kPanels[] = {
    {"shop at 540 x 960", {540, 960}, 0, 0, &UIController::shopPanel, true},
    {"shop at 390 x 844 with a notch", {390, 844}, 47, 34, &UIController::shopPanel, true},
    {"lucky wheel at 540 x 960", {540, 960}, 0, 0, &UIController::luckyWheelPanel, true},
    {"lucky wheel at 390 x 844 with a notch", {390, 844}, 47, 34, &UIController::luckyWheelPanel, true},
    {"challenges at 540 x 960", {540, 960}, 0, 0, &UIController::challengePanel, true},
    {"challenges at 390 x 844 with a notch", {390, 844}, 47, 34, &UIController::challengePanel, true},
    {"settings at 390 x 844", {390, 844}, 47, 34, &UIController::settingPanel, false},
    {"win screen at 540 x 960", {540, 960}, 0, 0, &UIController::winPanel, false},
    {"lose screen at 390 x 844", {390, 844}, 47, 34, &UIController::losePanel, false},
    {"weapon offer at 540 x 960", {540, 960}, 0, 0, &UIController::baseItemPanel, false},
    {"new skin at 390 x 844", {390, 844}, 47, 34, &UIController::newSkinPanel, false},
};

struct PanelFixture : LayoutFixture {
    void TearDown() override {
        engine::Screen::ResetSafeArea();
        LayoutFixture::TearDown();
    }
    // The case's screen and safe area (origin bottom left, as a phone reports it), its panel
    // opened over a running level and settled.
    Panel* OpenOn(const PanelCase& c) {
        engine::Screen::SetSize(c.screen);
        renderer->SetScreenSize(c.screen);
        engine::Screen::SetSafeArea({0, c.insetBottom, c.screen.x, c.screen.y - c.insetTop - c.insetBottom});
        Panel* p = (ui->*c.panel).Get();
        if (!p) return nullptr;
        p->OnOpen();
        Step(5);
        return p;
    }
    void Close(Panel* p) {
        p->OnClose();
        Step(2);
    }
};

// With any panel open its veil covers the whole window, and so nearly opaque that nothing of
// the screen behind (the menu's labels and counters beside the shop's ribbon, the numbers of a
// level) reads through as text: a veil that lets even a few hundredths through leaves the big
// bold labels legible as ghosts.
TEST_F(PanelFixture, AnOpenPanelVeilsTheWholeScreen) {
    ASSERT_TRUE(Open(PlayMode::Normal, 1));
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.what);
        Panel* p = OpenOn(c);
        ASSERT_NE(p, nullptr);
        float densest = 0;
        for (const auto& pr : renderer->primitives()) {
            const Rect& r = pr.bounds;
            if (r.x > 0.5f || r.y > 0.5f || r.x + r.w < c.screen.x - 0.5f || r.y + r.h < c.screen.y - 0.5f) continue;
            const bool dark = std::max({pr.color.r, pr.color.g, pr.color.b}) < 0.35f;
            if (dark) densest = std::max(densest, pr.color.a);
        }
        EXPECT_GE(densest, 0.99f) << "no dark veil over the whole screen that hides what is behind; the densest "
                                     "full-screen cover has alpha " << densest;
        Close(p);
    }
}

// Each menu panel's title ribbon hangs wholly inside the safe area: not cut off by the window's
// top, nor under a notch.
TEST_F(PanelFixture, EveryPanelsRibbonLiesInsideTheSafeArea) {
    for (const PanelCase& c : kPanels) {
        if (!c.ribbon) continue;
        SCOPED_TRACE(c.what);
        Panel* p = OpenOn(c);
        ASSERT_NE(p, nullptr);
        GameObject* box = ChildNamed(p->gameObject(), "Box");
        ASSERT_NE(box, nullptr);
        GameObject* ribbon = ChildNamed(box, "Title");
        ASSERT_NE(ribbon, nullptr);
        const Rect r = UiOnScreen(ribbon);  // y down from the window's top
        EXPECT_TRUE(r.x >= 0 && r.y >= c.insetTop && r.x + r.w <= c.screen.x && r.y + r.h <= c.screen.y - c.insetBottom)
            << "the ribbon is drawn at (" << r.x << "," << r.y << ") " << r.w << " x " << r.h << ", the safe area runs from y "
            << c.insetTop << " to " << c.screen.y - c.insetBottom;
        Close(p);
    }
}

}  // namespace
