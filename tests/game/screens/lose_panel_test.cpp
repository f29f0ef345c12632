/*
 * Checks the lose screen: how it opens, what it reports, the retry and the skip paid for with a
 * rewarded video. Some tests really lose by dropping the hero on a monster too strong for it,
 * while others call AsIfPlayed and then OnOpen. Retry builds the same level or challenge again; a
 * skip closes the screen, waits for the video and moves the profile on. Where a video must be
 * ready, withAds is set before booting and WaitForVideo runs before the screen opens.
 */
#include "engine/figure/UIFigure.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

// Level n: a hero of 10 against a monster of 50 on the first tower; a weak one behind it.
std::string DeadlyLevels(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + R"({"level":)" + std::to_string(i + 1) +
               R"(,"target":1,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_50"],["1_1"]]}})";
    return out + "]";
}

struct LosePanelTest : EndPanelFixture {
    bool SkipOffered() { return Offered(losePanel->btnSkip); }
    // The fade is the alpha of the button's UIGroup, 1 being fully opaque. The group must be
    // there, as the pointer is used unchecked.
    float SkipAlpha() { return losePanel->btnSkip->GetComponent<engine::UIGroup>()->alpha; }
    // Gives the name of the animation on track 0, or an empty string without a figure or a current
    // entry, so a missing pose fails the comparison instead of crashing.
    std::string Pose() {
        auto* fig = losePanel->skeCharacter.Get();
        auto* entry = fig ? fig->state().GetCurrent(0) : nullptr;
        return entry ? entry->name() : "";
    }
};

}  // namespace

TEST_F(LosePanelTest, DeathInANormalLevelOpensTheScreenAndReportsTheLevel) {
    BootPanels(DeadlyLevels(6), 5);
    StartLevel();
    // The hero's 10 cannot beat the 50 on this tower, so the screen is reached by a real defeat.
    Drop(1, 0);
    ASSERT_TRUE(RunUntil([&] { return losePanel->IsOpen(); }, 20)) << "the lose screen never opened";
    EXPECT_FALSE(gc->LevelRunning()) << "the level is cleared";
    EXPECT_FALSE(ui->gameplay->activeSelf()) << "the HUD goes away";
    EXPECT_EQ(Pose(), "lose");
    EXPECT_EQ(Played("fail"), 1);
    // An assert, so that the loop below is sure to meet one such event and compare its value with
    // level 5.
    ASSERT_EQ(Count("level_lose"), 1);
    for (auto& e : events) {
        if (e.first == "level_lose") {
            EXPECT_EQ(e.second, 5);
        }
    }
}

TEST_F(LosePanelTest, ChallengeLossSendsNothing) {
    BootPanels(DeadlyLevels(3), 5);
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    losePanel->OnOpen();
    EXPECT_TRUE(losePanel->IsOpen());
    // A challenge loss differs only in the report: the screen still opens and the fail sound still
    // plays once.
    EXPECT_EQ(Count("level_lose"), 0);
    EXPECT_EQ(Played("fail"), 1);
}

TEST_F(LosePanelTest, WithoutAVideoSkipShowsFadedSaysSoWhenPressedAndComesOnWhenOneLoads) {
    withAds = true;
    BootPanels(DeadlyLevels(6), 5);
    // Filling is turned off before the loaded video is dropped, so that the network cannot supply
    // another in between.
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Never;
    AdsController::Instance()->rewarded.reset();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    losePanel->OnOpen();
    Step(1);
    EXPECT_FALSE(SkipOffered());
    EXPECT_LT(SkipAlpha(), 1.0f) << "a skip without a video shows faded";
    // A press says there is no video, and the screen stays as it was.
    EXPECT_FALSE(NoticeShown());
    ASSERT_TRUE(losePanel->btnSkip->Click());
    EXPECT_TRUE(NoticeShown()) << "a press with no video did nothing visible";
    EXPECT_TRUE(losePanel->IsOpen());
    // Runs 0.2 seconds past the notice's own time, which leaves room for the frame on which it
    // goes.
    eng->RunFor(VideoButton::kNoticeSeconds + 0.2f, kDt);
    EXPECT_FALSE(NoticeShown()) << "the notice is short";

    // A video that loads while the screen is open brightens the skip.
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Always;
    AdsController::Instance()->RequestRewarded();
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->rewarded != nullptr; }, 5));
    // The screen is not opened again; these steps let the open one notice the video by itself.
    Step(10);
    EXPECT_TRUE(SkipOffered());
    EXPECT_EQ(SkipAlpha(), 1.0f);

    losePanel->OnRetry();
    EXPECT_FALSE(losePanel->IsOpen());
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20)) << "the level was not built again";
    EXPECT_EQ(gc->level, 5);
    EXPECT_EQ(dc->data.level, 5);
    EXPECT_EQ(gc->playMode, PlayMode::Normal);
}

TEST_F(LosePanelTest, RetryInAChallengeRebuildsThatChallenge) {
    BootPanels(DeadlyLevels(3), 5);
    // Challenges get their own list of four, so challenge 2 exists, while the profile stays at
    // normal level 5. The last check would show a retry that mixed the two up.
    LevelDocument challenges = LevelDocument::Parse(DeadlyLevels(4));
    Utils::Instance()->levelChallengeData = challenges.levels;
    gc->SetChallengeLevel(2);
    gc->GenerateLevel(PlayMode::Challenge);
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    Drop(1, 0);
    ASSERT_TRUE(RunUntil([&] { return losePanel->IsOpen(); }, 20));
    losePanel->OnRetry();
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    EXPECT_EQ(gc->playMode, PlayMode::Challenge);
    EXPECT_EQ(gc->ChallengeLevel(), 2);
    EXPECT_EQ(dc->data.level, 5);
}

TEST_F(LosePanelTest, SkipInAChallengeStartsTheNextNormalLevel) {
    withAds = true;
    BootPanels(DeadlyLevels(8), 2);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    losePanel->OnOpen();
    ASSERT_TRUE(SkipOffered());
    losePanel->OnSkip();
    EXPECT_FALSE(losePanel->IsOpen());
    // Two waits, because the reward comes first and moves the profile from 2 to 3, and the level
    // is built after that.
    ASSERT_TRUE(RunUntil([&] { return dc->data.level == 3; }, 10)) << "the skip never paid off";
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    EXPECT_EQ(gc->playMode, PlayMode::Normal);
    EXPECT_EQ(gc->level, 3);
    EXPECT_FALSE(losePanel->IsOpen());
}

TEST_F(LosePanelTest, SkipWhoseVideoIsClosedEarlyBringsTheScreenBack) {
    withAds = true;
    BootPanels(DeadlyLevels(8), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    losePanel->OnOpen();
    ASSERT_EQ(Count("level_lose"), 1);
    // Makes the simulated viewer leave the video early, so it ends without a reward and the
    // profile must stay at 3.
    ads->behaviour().watchVideos = false;
    losePanel->btnSkip->Click();
    EXPECT_FALSE(losePanel->IsOpen());
    ASSERT_TRUE(RunUntil([&] { return losePanel->IsOpen(); }, 10)) << "nothing on screen after the skipped video";
    EXPECT_EQ(dc->data.level, 3);
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    EXPECT_FALSE(ui->gameplay->activeSelf());
    EXPECT_EQ(Count("level_lose"), 1) << "the same loss is not reported twice";

    // Once the next video has loaded the player may try the skip again, and watch it this time.
    ads->behaviour().watchVideos = true;
    // The first video is used up, so the second click has to wait until another has loaded and the
    // skip is on offer again.
    ASSERT_TRUE(RunUntil([&] { return SkipOffered(); }, 10));
    losePanel->btnSkip->Click();
    ASSERT_TRUE(RunUntil([&] { return dc->data.level == 4; }, 10));
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    EXPECT_FALSE(losePanel->IsOpen());
}

TEST_F(LosePanelTest, SkipWithTheVideoGoneStaysOnTheScreen) {
    withAds = true;
    BootPanels(DeadlyLevels(8), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    losePanel->OnOpen();
    ASSERT_TRUE(SkipOffered());
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Never;
    // The skip was on offer when the screen opened and loses its video only now, so the press
    // itself must find out that none is left.
    AdsController::Instance()->rewarded.reset();
    losePanel->btnSkip->Click();
    EXPECT_TRUE(NoticeShown());
    // Gives a late close the time to happen before the screen is checked.
    Step(60);
    EXPECT_TRUE(losePanel->IsOpen()) << "closing with no video to show would leave an empty screen";
    EXPECT_FALSE(SkipOffered());
    EXPECT_EQ(dc->data.level, 3);
}
