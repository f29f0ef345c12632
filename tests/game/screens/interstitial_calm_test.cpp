#include "engine/core/Trace.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

// The real gameplay scene with a simulated ad network that always fills, and interstitials due
// whenever they are asked for: what is seen is only when they are allowed to cover the game.
struct CalmInterstitialTest : EndPanelFixture {
    int shown = 0;
    int sink = -1;

    void SetUp() override {
        withAds = true;
        BootPanels(SimpleLevels(6), 5);
        Utils::Instance()->adsConfig.level = 0;
        Utils::Instance()->adsConfig.time = 0;
        sink = engine::Trace::AddSink([this](std::string_view type, const nlohmann::json& f) {
            shown += type == "ad" && f.value("format", "") == "interstitial";
        });
        AdsController* a = AdsController::Instance();
        ASSERT_TRUE(RunUntil([&] { return a->interstitial && a->interstitial->CanShow(); }, 10)) << "none loaded";
    }
    void TearDown() override { engine::Trace::RemoveSink(sink); }
    AdsController* Ads() { return AdsController::Instance(); }
};

}  // namespace

TEST_F(CalmInterstitialTest, OneAskedByAnOpeningPanelWaitsUntilNoPanelIsOpenAndIsShownOnce) {
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();  // asks on opening, and opens the new-skin offer on boss levels
    EXPECT_EQ(shown, 0) << "shown in the frame the win screen opened";
    eng->RunFor(2, kDt);
    EXPECT_EQ(shown, 0) << "shown over the open win screen";
    EXPECT_TRUE(Ads()->InterstitialWaiting());

    ui->OnHome();  // closes the win screen and shows the menu: a calm moment
    Step();
    EXPECT_EQ(shown, 1) << "the interstitial asked for was lost";
    EXPECT_FALSE(Ads()->InterstitialWaiting());
    eng->RunFor(1, kDt);
    EXPECT_EQ(shown, 1) << "one request, one interstitial";
}

TEST_F(CalmInterstitialTest, NotInALevelsFirstSecondsNorDuringAChallenge) {
    struct Case { const char* what; PlayMode mode; bool shownAfterStart; };
    for (const Case& c : {Case{"a normal level", PlayMode::Normal, true},
                          Case{"a challenge", PlayMode::Challenge, false}}) {
        SCOPED_TRACE(c.what);
        shown = 0;
        Utils::Instance()->levelChallengeData = Utils::Instance()->levelData;
        gc->SetChallengeLevel(1);
        ui->OnShowMainMenu(false);
        gc->GenerateLevel(c.mode);
        Ads()->ShowInterstitial();  // as PLAY asks
        Step();
        EXPECT_EQ(shown, 0) << "shown right after the level started";
        eng->RunFor(static_cast<float>(UIController::kCalmAfterStart) - 0.5f, kDt);
        EXPECT_EQ(shown, 0) << "shown in the level's first seconds";
        ASSERT_TRUE(gc->LevelRunning());
        eng->RunFor(1.5f, kDt);
        EXPECT_EQ(shown, c.shownAfterStart ? 1 : 0);
        ui->OnHome();
        Step();
        EXPECT_EQ(shown, 1) << "the request waited for the menu";
    }
}

TEST_F(CalmInterstitialTest, TheTowerPacingCountsAsBeforeAndWaitsForTheLastTowersOutcome) {
    gc->GenerateLevel(PlayMode::Normal);
    eng->RunFor(static_cast<float>(UIController::kCalmAfterStart) + 1, kDt);
    ASSERT_TRUE(gc->LevelRunning());
    const int pacing = Utils::Instance()->adsConfig.towerCount;
    ASSERT_GT(pacing, 1);
    // The last enemy tower under attack: its outcome is what the player waits to see.
    gc->currentTowerIndex = static_cast<int>(gc->towers.size()) - 2;
    for (int i = 0; i < pacing; ++i) gc->SetTowerClearCount(gc->TowerClearCount() + 1);
    EXPECT_EQ(gc->TowerClearCount(), 0) << "the count starts again, as the pacing says";
    Step();
    EXPECT_EQ(shown, 0) << "shown during the level's last resolution";
    EXPECT_TRUE(Ads()->InterstitialWaiting());
    gc->Clear(true);
    Step();
    EXPECT_EQ(shown, 1) << "shown once the level had ended";
}
