/*
 * The ads controller is run against a simulated ad network on a headless engine, with time moved
 * on by hand. Boot joins the two and waits out start-up; each test then changes the network's
 * behaviour, the pacing or the profile level and asks for an ad. The usual evidence is the
 * network's adsShown, which counts interstitials, rewarded videos and app-open ads together, so
 * expected values include the ads shown earlier in the same test.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

using namespace engine;

namespace {

class AdsTest : public ::testing::Test {
protected:
    // The behaviour is handed over at construction so that it already governs the first loads, and
    // the network is registered before the controller that uses it is created.
    void Boot(AdNetworkBehaviour b = {}) {
        network = std::make_shared<AdNetwork>(b);
        engine.AddSystem(Phase::Input, network);
        engine.SetService<AdNetwork>(network);
        ads = GameObject::Create("ads")->AddComponent<AdsController>();
        engine.RunFor(3);  // initialise and first loads
        ASSERT_TRUE(engine.RunUntil([] { return ServicesController::Instance()->keysGenerated; }));
        // After start-up, which fills the catalogues from the default documents.
        Utils::Instance()->adsConfig.time = 60;
        // A minimum of 0 opens the level gate, leaving the 60-second wait as the limit unless a
        // test raises it.
        Utils::Instance()->adsConfig.level = 0;
    }
    void Run(float s) { engine.RunFor(s, 0.1f); }
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    std::shared_ptr<AdNetwork> network;
    AdsController* ads = nullptr;
};

// The first interstitial has no wait. A request 3 seconds later is refused although an ad is
// loaded, and one 60 seconds after that goes through.
TEST_F(AdsTest, InterstitialsArePacedOnTheGameClock) {
    Boot();
    ASSERT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 1);
    Run(3);  // closes by itself headless; the next one loads
    ASSERT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 1) << "within 60 game seconds";
    Run(60);
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 2);
}

// The minimum level itself is enough: 2 is refused and 3 passes. The second request follows at
// once, so a refusal must not start the wait.
TEST_F(AdsTest, TheProfileLevelGatesInterstitials) {
    Boot();
    Utils::Instance()->adsConfig.level = 3;
    DataController::Instance()->data.level = 2;
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 0);
    DataController::Instance()->data.level = 3;
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 1);
}

TEST_F(AdsTest, BeforeTheGameplaySceneTheStoredLevelGatesWithoutMakingAProfileOwner) {
    Boot();
    Utils::Instance()->adsConfig.level = 3;
    // The search is made with FindObjectOfType because Instance() can bring a controller into
    // being, as the test above relies on after the same boot.
    ASSERT_EQ(engine.scenes().FindObjectOfType<DataController>(), nullptr);
    PlayerData stored;
    stored.level = 2;
    engine.store().SetString(DataController::kStoreKey, stored.ToJson());
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 0);
    stored.level = 3;
    // The new level must count on the very next request, so the stored profile can't be read just
    // once and remembered.
    engine.store().SetString(DataController::kStoreKey, stored.ToJson());
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 1);
    EXPECT_EQ(engine.scenes().FindObjectOfType<DataController>(), nullptr);
}

TEST_F(AdsTest, AWatchedVideoPaysAndDelaysTheNextInterstitial) {
    Boot();
    // With 60 seconds already gone, only the video's own restart of the wait can hold back the
    // interstitial below. The single ad counted there is the video.
    Run(60);
    int complete = 0, skip = 0;
    ads->ShowRewarded([&] { ++complete; }, [&] { ++skip; });
    Run(7);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(skip, 0);
    ads->ShowInterstitial();
    EXPECT_EQ(network->adsShown, 1) << "the reward restarted the interstitial wait";
}

TEST_F(AdsTest, AVideoClosedEarlyCallsSkipAndNoneReadyCallsNeither) {
    AdNetworkBehaviour b;
    b.watchVideos = false;
    Boot(b);
    int complete = 0, skip = 0;
    ads->ShowRewarded([&] { ++complete; }, [&] { ++skip; });
    Run(3);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(skip, 1);

    AdNetworkBehaviour never;
    never.fill = AdNetworkBehaviour::Fill::Never;
    network->behaviour() = never;
    // Filling is turned off before the loaded video is dropped, so no replacement can arrive. The
    // counters carry over, which is why skip must stay at 1.
    ads->rewarded.reset();
    ads->ShowRewarded([&] { ++complete; }, [&] { ++skip; });
    Run(5);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(skip, 1) << "no video ready: neither action";
}

TEST_F(AdsTest, AllThreeTiersFailingAreLoggedInOrder) {
    AdNetworkBehaviour b;
    b.fill = AdNetworkBehaviour::Fill::Never;
    // Capturing starts before the boot because the failing loads happen during it.
    LogCapture log;
    Boot(b);
    std::vector<std::string> chain;
    for (auto& l : log.Lines())
        if (l.text.find("interstitial: ") != std::string::npos) chain.push_back(l.text);
    // Each tier is tried once, from high to low, with no second round within the boot.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], "Failed to load high interstitial: No fill.");
    EXPECT_EQ(chain[1], "Failed to load medium interstitial: No fill.");
    EXPECT_EQ(chain[2], "Failed to load low interstitial: No fill.");
    EXPECT_FALSE(ads->firstLoadInterstitial);
}

TEST_F(AdsTest, AppOpenAdWaitsTenSecondsAfterAnInterstitial) {
    Boot();
    ads->ShowInterstitial();
    Run(3);
    ASSERT_TRUE(ads->IsAppOpenAdsReady());
    float shownAt = ads->timeShowAppOpen;
    while (Time::time() - shownAt < 9.85f) engine.Step(0.01f);
    // Taken after the interstitial, which is already in the count. The loop above stops short of
    // 10 seconds, leaving room for the step that overshoots.
    int before = network->adsShown;
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_EQ(network->adsShown, before) << "9.9 s after the interstitial";
    while (Time::time() - shownAt < 10.0f) engine.Step(0.01f);
    // Leaving and returning to the application is what asks for the app-open ad.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_EQ(network->adsShown, before + 1);
}

TEST_F(AdsTest, TestModeUsesThePublishedUnitsAndTheFitScalesByTheLongSide) {
    Boot();
    ads->interstitialHighId = "mine";
    ads->isTestAds = true;
    EXPECT_EQ(ads->InterstitialHighId(), "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(ads->RewardedLowId(), "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(ads->AppOpenId(), "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(ads->BannerId(), "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(ads->NativeId(), "ca-app-pub-3940256099942544/2247696110");
    // The switch is looked up at each call, so turning it off brings the configured id back.
    ads->isTestAds = false;
    EXPECT_EQ(ads->InterstitialHighId(), "mine");
    // The longer image side is fitted to the matching side of the box: 6 / 1200 = 0.005. A square
    // goes by the height: 4 / 500 = 0.008.
    EXPECT_FLOAT_EQ(AdsController::NativeScale({6, 4}, 1200, 628), 6.0f / 1200);
    EXPECT_FLOAT_EQ(AdsController::NativeScale({6, 4}, 500, 500), 4.0f / 500);
}

TEST_F(AdsTest, TheGameStandsStillUnderAFullScreenAd) {
    Boot();
    ads->ShowInterstitial();
    // Two steps of 0.1 follow but only the first may advance game time, hence before + 0.1.
    double before = Time::timeAsDouble();
    engine.Step(0.1f);  // the network notices the ad on screen
    engine.Step(0.1f);
    EXPECT_TRUE(engine.worldPaused());
    EXPECT_NEAR(Time::timeAsDouble(), before + 0.1, 1e-6) << "game time frozen while the ad shows";
    Run(3);
    EXPECT_FALSE(engine.worldPaused());
}

}  // namespace
