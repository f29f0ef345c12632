/*
 * Runs a panel with a SafeArea on a bare engine, without the game fixture, and checks the anchors
 * it writes. The screen is 1080 by 1920, so vertical anchors are pixel heights divided by 1920.
 * Changes to the banner flag or the safe area take effect only as frames are stepped.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/SafeArea.h"
#include "game/services/AdsController.h"

namespace {

struct SafeAreaTest : ::testing::Test {
    engine::Engine eng;
    AdsController* ads = nullptr;
    engine::RectTransform* rt = nullptr;
    SafeArea* area = nullptr;

    void SetUp() override {
        engine::Screen::SetSize({1080, 1920});
        // The safe area is global to the process, so it is reset both before and after each test.
        engine::Screen::ResetSafeArea();
        ads = engine::GameObject::Create("Ads")->AddComponent<AdsController>();
        auto* go = engine::GameObject::Create("Panel");
        rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0.1f, 0}, {0.9f, 1});
        area = go->AddComponent<SafeArea>();
    }
    void TearDown() override { engine::Screen::ResetSafeArea(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Step(1.0f / 60);
    }
};

// A sixth of 1080 is 180 pixels, so the bottom anchor becomes 180 / 1920 = 0.09375.
TEST_F(SafeAreaTest, BannerRaisesTheBottomBySixthOfTheWidth) {
    area->isCheckAds = true;
    Step();
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1);
    ads->isBannerShown = true;
    Step(2);  // the new offset is recorded on one frame and applied on the next
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 180.0f / 1920);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1);
    EXPECT_FLOAT_EQ(rt->anchorMin.x, 0.1f) << "horizontal anchors must stay";
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.9f);
    ads->isBannerShown = false;
    Step(2);
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0);
}

TEST_F(SafeAreaTest, PanelWithoutTheBannerCheckIgnoresIt) {
    Step();
    ads->isBannerShown = true;
    Step(3);
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0);
}

TEST_F(SafeAreaTest, NotchKeepsThePanelBelowIt) {
    // The usable area starts 60 pixels up and is 1740 high, so its top is at 1800, leaving 120
    // above.
    engine::Screen::SetSafeArea({0, 60, 1080, 1740});
    Step();
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 60.0f / 1920);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1800.0f / 1920);
}

}  // namespace
