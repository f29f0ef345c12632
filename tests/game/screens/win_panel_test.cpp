/*
 * These tests drive the win panel on a booted gameplay scene without playing a level. Each one
 * boots the panels, fakes a finished level with AsIfPlayed, calls OnOpen, then presses buttons or
 * calls handlers and runs frames until the panel closes. Checks fall on the panel's fields and on
 * the profile's gold and level, which a claim changes at different moments: gold when the claim is
 * paid, level on the way out. The order matters, because OnOpen reads the mode, target, tower
 * count and profile level set just before it.
 */
#include <cmath>

#include "engine/figure/UIFigure.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

struct WinPanelTest : EndPanelFixture {
    engine::GameObject* Arrow() { return winPanel->arrow.Get(); }
    // Holds the arrow at x and lets one frame refresh the multiplier as the sweep would.
    void HoldArrowAt(float x) {
        // Stopping comes first so that the sweep can't carry the arrow off x. It also clears
        // arrowMoving, so the flag is raised again by hand for the frame that follows to treat the
        // arrow as moving.
        winPanel->StopMoveArrow();
        winPanel->arrowMoving = true;
        Arrow()->SetLocalPosition({x, Arrow()->localPosition().y});
        Step();
    }
    // A payment under way is recognised by both claim buttons being disabled. Enabled is also
    // false for an empty handle, so a missing button would count as disabled here.
    bool Paying() { return !Enabled(winPanel->btnClaim) && !Enabled(winPanel->btnClaimX2); }
};

}  // namespace

// The bands are tested on both sides of each limit, and a limit belongs to the lower multiplier: a
// distance of 44.9 still gives 5, 45 gives 4, 150 gives 3 and 285 gives 2. The sign of x makes no
// difference. With the plain sum of 100, x = 45 must therefore show "400".
TEST_F(WinPanelTest, MultiplierFollowsTheArrowsDistanceFromTheCentre) {
    BootPanels(SimpleLevels(6), 5);
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    struct Case { float x; int multiplier; } cases[] = {
        {0, 5},      {44.9f, 5},   {-44.9f, 5}, {45, 4},   {-45, 4},   {149.9f, 4}, {-149.9f, 4},
        {150, 3},    {-150, 3},    {284.9f, 3}, {285, 2},  {-285, 2},  {450, 2},    {-450, 2},
    };
    for (auto c : cases) {
        HoldArrowAt(c.x);
        // The step inside HoldArrowAt runs a whole frame, so the position is confirmed first;
        // otherwise the multiplier would be compared for a different x.
        ASSERT_FLOAT_EQ(Arrow()->localPosition().x, c.x) << "the layout moved the arrow";
        EXPECT_EQ(winPanel->arrowIndex, c.multiplier) << "x " << c.x;
        EXPECT_EQ(winPanel->txtGoldClaimX2->text, std::to_string(c.multiplier * 100)) << "x " << c.x;
    }
    // The same table goes through the static function with the panel's own limits, so the rule and
    // the frame refresh can't drift apart.
    for (auto c : cases) EXPECT_EQ(WinPanel::MultiplierAt(c.x, winPanel->arrowPosCheck), c.multiplier) << c.x;
}

TEST_F(WinPanelTest, ArrowSweepsBackAndForthUntilStopped) {
    BootPanels(SimpleLevels(6), 5);
    AsIfPlayed(LevelTarget::KillAllEnemies);
    // The arrow is parked away from the left end so that the reset done by OnOpen can be seen.
    Arrow()->SetLocalPosition({300, Arrow()->localPosition().y});
    winPanel->OnOpen();
    EXPECT_FLOAT_EQ(Arrow()->localPosition().x, -450) << "every opening starts at the left end";
    // At -450 the distance is past 285, so the multiplier is 2 and the sum 2 * 100.
    EXPECT_EQ(winPanel->txtGoldClaimX2->text, "200");
    eng->RunFor(0.5f, kDt);
    EXPECT_NEAR(Arrow()->localPosition().x, 0, 20) << "half way after half a second (in-out ease)";
    eng->RunFor(0.5f, kDt);
    EXPECT_NEAR(Arrow()->localPosition().x, 450, 1);
    eng->RunFor(1.0f, kDt);
    EXPECT_NEAR(Arrow()->localPosition().x, -450, 1) << "and back in the next second";
    // Each swing starts in the frame after the last one ended, so the sweep lags a frame a swing.
    eng->RunFor(0.5f, kDt);
    // The position is kept before the extra step because the multiplier checked below belongs to
    // this x, not to the one the step leaves behind. The wide tolerance of 100 allows for the lag
    // built up over the swings.
    const float x = Arrow()->localPosition().x;
    EXPECT_NEAR(x, 0, 100) << "the sweep goes on";
    Step();
    EXPECT_GT(Arrow()->localPosition().x, x) << "to the right";
    // The frame's refresh runs before the frame's tweens: it read the arrow where it was.
    EXPECT_EQ(winPanel->arrowIndex, WinPanel::MultiplierAt(x, winPanel->arrowPosCheck));

    winPanel->StopMoveArrow();
    const float stoppedAt = Arrow()->localPosition().x;
    const int multiplier = winPanel->arrowIndex;
    // A sweep still alive would in this time reach the right end and travel all the way back to
    // the left, so it could not pass for a stopped one.
    eng->RunFor(1.5f, kDt);
    EXPECT_FLOAT_EQ(Arrow()->localPosition().x, stoppedAt);
    EXPECT_EQ(winPanel->arrowIndex, multiplier);
    EXPECT_FALSE(winPanel->arrowMoving);
}

// A normal win is worth 100, and a boss win adds 50 for each smashed tower: 3 towers give 100 +
// 150 = 250. Towers count for nothing on other targets. The bonus layout follows the target and
// not the amount, so a boss win with 0 towers still shows it.
TEST_F(WinPanelTest, SumsWithAndWithoutTheTowerBonus) {
    struct Case {
        LevelTarget target;
        int towers;
        int sum;
        bool bonusLayout;
        const char* towerBreak;
        const char* bonus;
    } cases[] = {
        {LevelTarget::KillAllEnemies, 3, 100, false, "", ""},
        {LevelTarget::FindTreasure, 0, 100, false, "", ""},
        {LevelTarget::DefeatGiantBoss, 3, 250, true, "3 Tower Break", "150"},
        {LevelTarget::DefeatGiantBoss, 0, 100, true, "0 Tower Break", "0"},
    };
    BootPanels(SimpleLevels(6), 3);
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target) * 100 + c.towers);
        // The panel is reused for every case, so both texts are emptied first. Without that, a
        // case expecting no bonus text could fail on what an earlier opening had written.
        winPanel->txtTowerBreak->SetText("");
        winPanel->txtTowerGoldBonus->SetText("");
        AsIfPlayed(c.target, PlayMode::Normal, c.towers);
        winPanel->OnOpen();
        EXPECT_EQ(winPanel->goldToEarn, c.sum);
        EXPECT_EQ(winPanel->txtGoldClaim->text, "Collect " + std::to_string(c.sum));
        EXPECT_EQ(winPanel->txtRewardGoldTotal->text, std::to_string(c.sum));
        EXPECT_EQ(Active(winPanel->rewardBonus.Get()), c.bonusLayout);
        EXPECT_EQ(Active(winPanel->rewardNoBonus.Get()), !c.bonusLayout);
        EXPECT_EQ(winPanel->txtTowerBreak->text, c.towerBreak);
        EXPECT_EQ(winPanel->txtTowerGoldBonus->text, c.bonus);
        // x = 200 lies between the limits 150 and 285, which gives the multiplier 3: a sum of 250
        // must show as "750".
        HoldArrowAt(200);
        EXPECT_EQ(winPanel->txtGoldClaimX2->text, std::to_string(3 * c.sum));
        winPanel->OnClose();
    }
}

// In normal mode the plain claim is hidden on levels 0 and 1 and shown from level 2, while a
// challenge shows it whatever the level. With no video ready, the multiplied claim counts as
// offered only where its button is free, which is normal level 1.
TEST_F(WinPanelTest, ClaimButtonsByLevelAndModeWithoutAVideo) {
    struct Case {
        int level;
        PlayMode mode;
        bool plainClaim;  // the plain claim and the video mark are shown
        bool multiplied;  // the multiplied claim is offered (free on level 1, else it needs a video)
    } cases[] = {
        {0, PlayMode::Normal, false, false},
        {1, PlayMode::Normal, false, true},
        {2, PlayMode::Normal, true, false},
        {7, PlayMode::Normal, true, false},
        {0, PlayMode::Challenge, true, false},
        {1, PlayMode::Challenge, true, false},
    };
    BootPanels(SimpleLevels(8), 3);
    for (auto c : cases) {
        SCOPED_TRACE(c.level * 10 + static_cast<int>(c.mode));
        // The level is written straight into the profile so that one boot serves all cases; it has
        // to be in place before OnOpen chooses the buttons.
        dc->data.level = c.level;
        AsIfPlayed(LevelTarget::KillAllEnemies, c.mode);
        winPanel->OnOpen();
        EXPECT_TRUE(winPanel->IsOpen());
        EXPECT_FALSE(ui->gameplay->activeSelf()) << "the HUD goes away";
        EXPECT_EQ(Active(winPanel->btnClaim->gameObject()), c.plainClaim);
        EXPECT_EQ(Active(winPanel->iconAds.Get()), c.plainClaim);
        // Being interactable is separate from being shown: on levels 0 and 1 the plain claim is
        // hidden and still passes this check.
        EXPECT_TRUE(Enabled(winPanel->btnClaim));
        EXPECT_TRUE(Enabled(winPanel->btnClaimX2)) << "pressable, to say there is no video";
        EXPECT_EQ(Offered(winPanel->btnClaimX2), c.multiplied);
        winPanel->OnClose();
    }
}

TEST_F(WinPanelTest, MultipliedClaimIsOfferedWhenAVideoIsReady) {
    // The simulated network is switched on before the boot, and the panel is opened only after a
    // video has loaded.
    withAds = true;
    BootPanels(SimpleLevels(6), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    EXPECT_TRUE(Enabled(winPanel->btnClaimX2));
    EXPECT_TRUE(Enabled(winPanel->btnClaim));
}

// Gold and level move at different times. The claim takes 40 to 140 at the press, but the level
// stays 3 while the coins fly and becomes 4 only by the time the panel has closed.
TEST_F(WinPanelTest, PlainClaimPaysCountsAndMovesOn) {
    BootPanels(SimpleLevels(6), 3);
    dc->SetGold(40);
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    EXPECT_EQ(winPanel->txtGold->text, "40");
    auto* pose = winPanel->skeCharacter->state().GetCurrent(0);
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(pose->name() == "win1" || pose->name() == "win2" || pose->name() == "win3") << pose->name();
    // This has to be fatal, since back() on an empty list below would be undefined.
    ASSERT_EQ(Count("level_win"), 1);
    EXPECT_EQ(events.back().second, 3) << "the level just won, before it is raised";

    ASSERT_TRUE(winPanel->btnClaim->Click());
    EXPECT_EQ(dc->Gold(), 140) << "paid at once";
    EXPECT_TRUE(Paying());
    EXPECT_FALSE(winPanel->arrowMoving);
    Step(20);
    EXPECT_TRUE(winPanel->IsOpen()) << "the coins are still flying";
    EXPECT_EQ(dc->data.level, 3);
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    EXPECT_EQ(winPanel->txtGold->text, "140") << "the balance counted up before leaving";
    EXPECT_EQ(dc->data.level, 4);
    EXPECT_EQ(dc->Gold(), 140);
    EXPECT_EQ(gc->level, 4) << "the next level is built";
    EXPECT_TRUE(ui->gameplay->activeSelf());
    // The event belongs to the opening of the panel; claiming and moving on must not send a second
    // one.
    EXPECT_EQ(Count("level_win"), 1);
}

TEST_F(WinPanelTest, LevelOneMultipliesWithoutAVideo) {
    BootPanels(SimpleLevels(6), 1);
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    // Lets the arrow leave its starting end, so the press stops it somewhere along the sweep.
    eng->RunFor(0.8f, kDt);
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    // Read after the press, which stops the arrow and so fixes the multiplier that is paid. At 3,
    // for instance, the gold must be 300.
    const int multiplier = winPanel->arrowIndex;
    EXPECT_GE(multiplier, 2);
    EXPECT_EQ(dc->Gold(), 100 * multiplier) << "paid at once, no video";
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    EXPECT_EQ(dc->data.level, 2);
    EXPECT_EQ(dc->Gold(), 100 * multiplier);
}

TEST_F(WinPanelTest, AChallengePaysItsRecordsRewardAndNeverMovesTheMainLevel) {
    BootPanels(SimpleLevels(6), 3);
    // The reward stays in the shared record through the later AsIfPlayed calls, which change only
    // its target, so the following wins use 1500 too until it is overwritten.
    record.reward = 1500;
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    winPanel->OnOpen();
    EXPECT_EQ(Count("level_win"), 0) << "challenges are not reported";
    EXPECT_EQ(winPanel->txtGoldClaim->text, "Collect 1500") << "the reward the browser showed";
    winPanel->OnClaim();
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    EXPECT_EQ(dc->Gold(), 1500);
    EXPECT_EQ(dc->data.level, 3) << "a challenge leaves the level alone";
    EXPECT_TRUE(ui->mainMenu->activeSelf());

    // Home pays it the same way and still leaves the main level where it was.
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    winPanel->OnOpen();
    winPanel->OnHome();
    // The second press comes while the first payment is running. The balance must go from 1500 to
    // 3000, not to 4500.
    winPanel->OnHome();
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    EXPECT_EQ(dc->Gold(), 3000) << "once per win, however often home is pressed";
    EXPECT_EQ(dc->data.level, 3) << "home on a challenge's win screen skips no normal level";
    EXPECT_TRUE(ui->mainMenu->activeSelf());
    EXPECT_EQ(ui->txtLevel->text, "LEVEL 3");

    // A boss challenge pays the reward alone, not the normal levels' tower bonus on top.
    AsIfPlayed(LevelTarget::DefeatGiantBoss, PlayMode::Challenge, 4);
    winPanel->OnOpen();
    // With the normal rule the 4 towers would have added 200 and made this 1700.
    EXPECT_EQ(winPanel->goldToEarn, 1500);
    EXPECT_FALSE(winPanel->rewardBonus->activeSelf());
    winPanel->OnClose();

    // A reward below 0 in the document takes no gold away.
    record.reward = -50;
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    winPanel->OnOpen();
    EXPECT_EQ(winPanel->goldToEarn, 0);
    winPanel->OnClose();
    EXPECT_EQ(Count("level_win"), 0);
}

// The multiplier works on the record's reward instead of the usual 100: stopped at 4, the claim
// pays 2800. The level must stay 3 on this way out as well.
TEST_F(WinPanelTest, AChallengesMultipliedClaimMultipliesItsReward) {
    withAds = true;
    BootPanels(SimpleLevels(6), 3);
    WaitForVideo();
    record.reward = 700;
    AsIfPlayed(LevelTarget::KillAllEnemies, PlayMode::Challenge);
    winPanel->OnOpen();
    eng->RunFor(0.3f, kDt);
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    const int multiplier = winPanel->arrowIndex;
    EXPECT_EQ(winPanel->txtGoldClaimX2->text, std::to_string(700 * multiplier));
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 10));
    EXPECT_EQ(dc->Gold(), 700 * multiplier);
    EXPECT_EQ(dc->data.level, 3);
}

TEST_F(WinPanelTest, HomeDuringTheCoinFlightDoesNotPayAgain) {
    BootPanels(SimpleLevels(6), 3);
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    winPanel->OnClaim();
    Step(5);
    // The handlers are called directly because the claim has disabled the claim buttons by now.
    // This shows that the panel itself turns down a second payment, whatever the state of its
    // buttons.
    winPanel->OnHome();
    winPanel->OnClaimX2();
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    // Frames go on after the panel has closed so that a late second payment or a late move to the
    // menu would still be caught.
    Step(120);
    EXPECT_EQ(dc->Gold(), 100);
    EXPECT_EQ(dc->data.level, 4);
    EXPECT_FALSE(ui->mainMenu->activeSelf()) << "the claim's own way on: the next level";
}

// The tower bonus is added before multiplying: 2 towers make 100 + 100 = 200, so a multiplier of 3
// pays 600.
TEST_F(WinPanelTest, WatchedVideoPaysTheMultipliedSum) {
    withAds = true;
    BootPanels(SimpleLevels(6), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::DefeatGiantBoss, PlayMode::Normal, 2);
    winPanel->OnOpen();
    eng->RunFor(0.3f, kDt);
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    const int multiplier = winPanel->arrowIndex;
    EXPECT_TRUE(Paying());
    EXPECT_EQ(dc->Gold(), 0) << "nothing before the video has been watched";
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 10));
    EXPECT_EQ(dc->Gold(), 200 * multiplier);
    EXPECT_EQ(dc->data.level, 4);
}

TEST_F(WinPanelTest, SkippedVideoKeepsTheStoppedMultiplierForASecondPress) {
    withAds = true;
    BootPanels(SimpleLevels(6), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    eng->RunFor(0.7f, kDt);
    // Changed after the video has loaded and before the press, so it is the showing that ends
    // early and not the loading that fails.
    ads->behaviour().watchVideos = false;
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    // Kept from the first press, because the second press must pay this very multiplier and not a
    // newly drawn one.
    const int multiplier = winPanel->arrowIndex;
    const float stoppedAt = Arrow()->localPosition().x;
    ASSERT_TRUE(RunUntil([&] { return Enabled(winPanel->btnClaim); }, 10)) << "the buttons never came back";
    EXPECT_EQ(dc->Gold(), 0);
    EXPECT_TRUE(winPanel->IsOpen());
    EXPECT_FALSE(winPanel->arrowMoving);

    ads->behaviour().watchVideos = true;
    // Waiting for an enabled button would not do: it is enabled even with no video loaded. Offered
    // also asks for a ready video.
    ASSERT_TRUE(RunUntil([&] { return Offered(winPanel->btnClaimX2); }, 10)) << "the next video never offered";
    EXPECT_FLOAT_EQ(Arrow()->localPosition().x, stoppedAt) << "the arrow stays where it stopped";
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 10));
    EXPECT_EQ(dc->Gold(), 100 * multiplier);
}

TEST_F(WinPanelTest, VideoGoneAtThePressBringsTheButtonsBack) {
    withAds = true;
    BootPanels(SimpleLevels(6), 3);
    WaitForVideo();
    AsIfPlayed(LevelTarget::KillAllEnemies);
    winPanel->OnOpen();
    ASSERT_TRUE(Enabled(winPanel->btnClaimX2));
    // The loaded video is lost and nothing fills again before the press.
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Never;
    AdsController::Instance()->rewarded.reset();
    // The press is accepted because the button stays interactable without a video. It must lead to
    // the notice and not to a payment, leaving the plain claim to pay its 100 below.
    ASSERT_TRUE(winPanel->btnClaimX2->Click());
    EXPECT_TRUE(Enabled(winPanel->btnClaim)) << "the plain claim must stay available";
    EXPECT_FALSE(Offered(winPanel->btnClaimX2));
    EXPECT_TRUE(NoticeShown()) << "a press with no video did nothing visible";
    EXPECT_TRUE(winPanel->arrowMoving) << "the screen stays as it was";
    ASSERT_TRUE(winPanel->btnClaim->Click());
    ASSERT_TRUE(RunUntil([&] { return !winPanel->IsOpen(); }, 5));
    EXPECT_EQ(dc->Gold(), 100);
}

// The offer needs all three conditions at once: a boss target, normal mode and a profile level of
// at least 4. Levels 3 and 4 test the limit, and the two level 6 cases each break one of the other
// conditions.
TEST_F(WinPanelTest, BossWinFromLevelFourOpensTheNewSkinOffer) {
    struct Case { int level; LevelTarget target; PlayMode mode; bool offered; } cases[] = {
        {4, LevelTarget::DefeatGiantBoss, PlayMode::Normal, true},
        {9, LevelTarget::DefeatGiantBoss, PlayMode::Normal, true},
        {3, LevelTarget::DefeatGiantBoss, PlayMode::Normal, false},
        {6, LevelTarget::DefeatGiantBoss, PlayMode::Challenge, false},
        {6, LevelTarget::KillAllEnemies, PlayMode::Normal, false},
    };
    BootPanels(SimpleLevels(10), 3);
    // With nothing to offer, the cases that expect an open panel would say nothing about the
    // conditions, so the test stops here.
    ASSERT_FALSE(NewSkinPanel::Candidates().empty()) << "the default catalogue has skins to offer";
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        dc->data.level = c.level;
        AsIfPlayed(c.target, c.mode, 1);
        winPanel->OnOpen();
        EXPECT_EQ(newSkin->IsOpen(), c.offered);
        EXPECT_TRUE(winPanel->IsOpen()) << "the win screen stays under the offer";
        if (c.offered) {
            EXPECT_GT(newSkin->gameObject()->GetSiblingIndex(), winPanel->gameObject()->GetSiblingIndex())
                << "the offer is drawn over the win screen";
        }
        // Both panels are closed after each case, so an offer opened for level 9 can't be mistaken
        // for one at level 3.
        newSkin->OnClose();
        winPanel->OnClose();
    }
}
