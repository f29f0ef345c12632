#include <gtest/gtest.h>

#include <algorithm>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SplashController.h"
#include "game/data/Utils.h"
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
    bool withAds = false;
    std::shared_ptr<AdNetwork> network;

    void SetUp() override {
        if (withAds) {
            // Ads that stay open until closed, as a player closes them.
            AdNetworkBehaviour b;
            b.autoClose = false;
            network = std::make_shared<AdNetwork>(b);
            engine.AddSystem(Phase::Input, network);
            engine.SetService<AdNetwork>(network);
        }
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

// An ad network that fills every request: the first interstitial loads during the splash.
class SplashWithAdTest : public SplashTest {
protected:
    SplashWithAdTest() { withAds = true; }
    // Up to the bar's end with the interstitial loaded; the pacing's least level set.
    void ReachTheFullBar(int leastLevel) {
        ASSERT_TRUE(engine.RunUntil([] { return ServicesController::Instance()->keysGenerated; }));
        Utils::Instance()->adsConfig.level = leastLevel;
        Utils::Instance()->adsConfig.time = 0;
        while (splash->percent() < 1) engine.Step(1.0f / 60);
        ASSERT_TRUE(ads()->firstLoadInterstitial);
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

// One splash per frame length, each in an engine of its own: a splash that hands over at once
// must not hand the next one's scene away.
TEST(SplashBar, NeverPassesItsCap) {
    for (float dt : {1.0f / 60, 0.7f}) {
        SCOPED_TRACE(dt);
        Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
        RegisterSplashScene(engine);
        engine.scenes().RegisterScene("Gameplay", [](Scene&) { GameObject::Create("GameplayMarker"); });
        engine.scenes().LoadScene("Splash");
        SplashController* splash = engine.scenes().FindObjectOfType<SplashController>();
        ASSERT_NE(splash, nullptr);
        ServicesController::Instance()->keysGenerated = true;
        AdsController::Instance()->firstLoadInterstitial = true;
        auto barWidth = [&] { return splash->progressBar->GetComponent<RectTransform>()->sizeDelta().x; };
        float widest = 0;
        // The frame in which the percentage passes 1 is the one that could overshoot.
        while (splash->percent() < 1) {
            engine.Step(dt);
            widest = std::max(widest, barWidth());
        }
        EXPECT_GT(splash->percent(), dt == 0.7f ? 1.3f : 0.99f);
        EXPECT_EQ(widest, 550.0f);
        EXPECT_EQ(barWidth(), 550.0f);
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

TEST_F(SplashWithAdTest, ClosingTheAdHandsOverAtThatMoment) {
    ReachTheFullBar(0);
    engine.RunFor(1.0f);
    EXPECT_FALSE(InGameplay());
    ASSERT_TRUE(ads()->OnInterstitialClosed);
    ASSERT_NE(network->Showing(), nullptr) << "adsShown " << network->adsShown;
    network->CloseShowing();  // the player closes the ad after a second
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(InGameplay());
    EXPECT_FALSE(ads()->OnInterstitialClosed);
}

// An interstitial reported loaded that cannot be shown after all (no network here) is no ad on
// the screen: nothing is waited for. (An ad that does show pauses the world until it closes.)
TEST_F(SplashTest, ALoadedAdThatCannotShowLeavesTheFullBarAtOnce) {
    services()->keysGenerated = true;
    ads()->firstLoadInterstitial = true;
    while (splash->percent() < 1) engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(InGameplay());
    EXPECT_FALSE(ads()->OnInterstitialClosed);
}

// A new player's profile is below the pacing's least level: the loaded ad is not shown, and the
// full bar does not stand for the seconds an ad would have had.
TEST_F(SplashWithAdTest, AnAdThePacingHoldsBackLeavesTheFullBarAtOnce) {
    ReachTheFullBar(3);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(InGameplay());
    EXPECT_EQ(network->adsShown, 0);
}
