#include <gtest/gtest.h>

#include <algorithm>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SplashController.h"
#include "game/scenes/SplashScene.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

using namespace engine;

namespace {

class SplashTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    SplashController* splash = nullptr;
    float widest = 0;

    void SetUp() override {
        RegisterSplashScene(engine);
        engine.scenes().RegisterScene("Gameplay", [](Scene&) { GameObject::Create("GameplayMarker"); });
        engine.scenes().LoadScene("Splash");
        splash = engine.scenes().FindObjectOfType<SplashController>();
        ASSERT_NE(splash, nullptr);
    }
    ServicesController* services() { return ServicesController::Instance(); }
    AdsController* ads() { return AdsController::Instance(); }
    bool InGameplay() { return engine.scenes().ActiveSceneName() == "Gameplay"; }
    float BarWidth() {
        Handle<Image> bar = splash ? splash->progressBar : Handle<Image>();
        return bar ? bar->GetComponent<RectTransform>()->sizeDelta().x : -1;
    }
    // Steps frames of dt, watching the bar, until the gameplay scene is active or seconds pass.
    float StepUntilGameplay(float dt, float seconds) {
        float t = 0;
        while (!InGameplay() && t < seconds) {
            engine.Step(dt);
            t += dt;
            if (!InGameplay()) widest = std::max(widest, BarWidth());
        }
        return t;
    }
};

}  // namespace

TEST_F(SplashTest, ReadyConfigurationAndLoadedAdStartTheBarAtOnce) {
    services()->keysGenerated = true;
    ads()->firstLoadInterstitial = true;
    engine.Step(1.0f / 60);
    EXPECT_EQ(splash->attemptTime, 0.0f);
    ASSERT_NE(splash->loadTask, nullptr);
    EXPECT_FALSE(splash->loadTask->allowSceneActivation);
    EXPECT_GT(splash->percent(), 0.0f);
    EXPECT_GT(BarWidth(), 0.0f);
    EXPECT_EQ(splash->currentScene, "Splash");
    EXPECT_EQ(splash->txtVersion->text, "Ver " + engine.device().AppVersion());
    EXPECT_EQ(splash->progressBar->GetComponent<RectTransform>()->sizeDelta().y, 52.0f);
}

TEST_F(SplashTest, TheBarNeverPassesItsCap) {
    services()->keysGenerated = true;
    ads()->firstLoadInterstitial = true;
    for (float dt : {1.0f / 60, 0.7f}) {
        SCOPED_TRACE(dt);
        engine.scenes().LoadScene("Splash");  // a fresh splash for each frame length
        splash = engine.scenes().FindObjectOfType<SplashController>();
        ASSERT_NE(splash, nullptr);
        widest = 0;
        // The frame in which the percentage passes 1 is the one that could overshoot.
        while (splash->percent() < 1) {
            engine.Step(dt);
            widest = std::max(widest, BarWidth());
        }
        EXPECT_GT(splash->percent(), dt == 0.7f ? 1.3f : 0.99f);
        EXPECT_EQ(widest, 550.0f);
        EXPECT_EQ(BarWidth(), 550.0f);
    }
}

TEST_F(SplashTest, WithoutAnAdTheGameplayFollowsTheWaitAndTheBar) {
    services()->keysGenerated = true;
    float t = StepUntilGameplay(1.0f / 60, 10);
    ASSERT_TRUE(InGameplay());
    // About 3 s for the ad that never loads and 1.5 s of bar.
    EXPECT_NEAR(t, 4.5f, 0.1f);
    EXPECT_NE(engine.scenes().FindByName("GameplayMarker"), nullptr);
    // The run-long services came along.
    EXPECT_EQ(engine.scenes().FindObjectsOfType<AdsController>(true).size(), 1u);
    EXPECT_TRUE(services()->keysGenerated);
    EXPECT_EQ(engine.scenes().FindObjectOfType<SplashController>(true), nullptr);
}

TEST_F(SplashTest, WaitsForTheConfigurationKeys) {
    ads()->firstLoadInterstitial = true;
    // The bootstrap has no server: it gives up and announces the defaults a few frames in.
    for (int i = 0; i < 600 && !services()->keysGenerated; ++i) {
        engine.Step(1.0f / 60);
        if (!services()->keysGenerated) {
            EXPECT_EQ(splash->loadTask, nullptr);
        }
    }
    ASSERT_TRUE(services()->keysGenerated);
    StepUntilGameplay(1.0f / 60, 10);
    EXPECT_TRUE(InGameplay());
}

TEST_F(SplashTest, ClosingTheAdHandsOverAtThatMoment) {
    services()->keysGenerated = true;
    ads()->firstLoadInterstitial = true;
    while (splash->percent() < 1) engine.Step(1.0f / 60);
    engine.RunFor(1.0f);
    EXPECT_FALSE(InGameplay());
    ASSERT_TRUE(ads()->OnInterstitialClosed);
    ads()->OnInterstitialClosed();  // the ad closes after a second
    EXPECT_FALSE(ads()->OnInterstitialClosed);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(InGameplay());
}

TEST_F(SplashTest, AnAdStillOpenAfterThreeSecondsDoesNotHoldTheGameBack) {
    services()->keysGenerated = true;
    ads()->firstLoadInterstitial = true;
    while (splash->percent() < 1) engine.Step(1.0f / 60);
    engine.RunFor(2.9f);
    EXPECT_FALSE(InGameplay());
    engine.RunFor(0.2f);
    EXPECT_TRUE(InGameplay());
    // A close that comes later finds no splash to call.
    EXPECT_FALSE(ads()->OnInterstitialClosed);
}
