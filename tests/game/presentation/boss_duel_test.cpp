/*
 * Plays boss duels in a headless gameplay scene and checks the taps, the countdown, the tower
 * bonus, the outcome and the release of the camera. A generated level is booted, the hero is
 * dropped on the monster's room, and once the duel is ready the taps go in as pointer input.
 * Results are read from the gameplay controller, the HUD, the recorded sounds and the probe
 * panels, which note the tower counts at the moment they open. ReachDuel boots a new engine on
 * each call, so pointers into the scene must be fetched again after it. The last test checks the
 * tap rule alone, without a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "game/battle/BossDuel.h"
#include "game/presentation/CameraController.h"
#include "engine/figure/Figure.h"
#include "game/battle/templates/BattleLabel.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace presentation_test;

namespace {

// Hero 10 takes the monster 5 (HP 15), then meets the giant boss.
std::string BossLevel(int bossHp) {
    // The pieces join into one JSON record in which only the boss's number varies: BossLevel(12)
    // ends in [["1_5"],["3_12"]]. That number is weighed against the hero's 10 + 5 = 15, so 12 is
    // beaten and 15 is not.
    return R"([{"level":1,"target":2,"details":{"base":10,"baseitem":"","lock":"",)"
           R"("hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_5"],["3_)" +
           std::to_string(bossHp) + R"("]]}}])";
}

struct BossFight : GameFixture {
    // Plays the level up to the duel being ready for taps.
    void ReachDuel(int punchLevel) {
        Boot(BossLevel(12), 1, punchLevel);
        StartLevel();
        ASSERT_NE(gc->boss.Get(), nullptr);
        // These two are not the record's two entries: index 0 is the hero's own tower and index 1
        // the monster's, which the drop below aims at. The boss is reached through gc->boss.
        EXPECT_EQ(gc->towers.size(), 2u) << "the boss tower is not built as a tower";
        Drop(1, 0);
        // The hero's death also ends the wait, so a lost fight fails at the next assertion at once
        // instead of using up the 20 seconds.
        ASSERT_TRUE(RunUntil([&] { return gc->FightingBoss() || gc->player->HP() <= 0; }, 20))
            << "the duel never got ready";
        ASSERT_TRUE(gc->FightingBoss());
    }
};

TEST_F(BossFight, BossStandsBeyondTheLastTower) {
    Boot(BossLevel(12));
    StartLevel();
    Boss* boss = gc->boss.Get();
    ASSERT_NE(boss, nullptr);
    // Two parsed towers: the boss at towerDistance x (2 - 1 + 1.3), 9.1 below the level.
    EXPECT_NEAR(boss->gameObject()->localPosition().x, gc->towerDistance * 2.3f, 1e-4f);
    EXPECT_NEAR(boss->gameObject()->localPosition().y, -9.1f, 1e-4f);
    EXPECT_EQ(boss->data.qty, 12);
    ASSERT_NE(boss->txtQty.Get(), nullptr);
    EXPECT_EQ(boss->txtQty->text, "12");
}

TEST_F(BossFight, TwentyFiveTapsAtPunchZeroWreckTwoTowersAndWin) {
    ReachDuel(0);
    EXPECT_EQ(ui->txtTapCount->text, "0");
    EXPECT_EQ(ui->txtPunchCount->text, "10");
    EXPECT_TRUE(ui->tapToAttackText->activeSelf());
    EXPECT_FALSE(ui->countingTap) << "the countdown started before the first tap";
    EXPECT_EQ(audio->CurrentMusic(), "bgm_bossfight");

    // A Tap takes two frames, so 25 of them last 50 frames, about 0.83 s, and fit well inside the
    // three-second countdown. At punch level 0 a tower costs 10 taps: 25 / 10 gives 2 whole
    // towers, and the 5 taps left over earn nothing.
    for (int i = 0; i < 25; ++i) Tap();
    EXPECT_EQ(gc->TapCount(), 25);
    EXPECT_EQ(ui->txtTapCount->text, "25");
    EXPECT_FALSE(ui->tapToAttackText->activeSelf());

    ASSERT_TRUE(RunUntil([&] { return !gc->FightingBoss(); }, 4));
    EXPECT_EQ(gc->tempTowerCount, 2);
    EXPECT_EQ(gc->wreckTowers.size(), 2u);
    Tap();  // after the countdown: nothing
    EXPECT_EQ(gc->TapCount(), 25);

    // The finishing combo and the boss's flight hand no dragging back.
    bool dragOpened = false;
    // The predicate doubles as a probe: it latches any moment at which dragging was allowed, which
    // a single check after the win panel opens would miss.
    ASSERT_TRUE(RunUntil([&] {
        dragOpened = dragOpened || gc->CanDragPlayer();
        return win->opened > 0;
    }, 20)) << "the win panel never opened";
    EXPECT_FALSE(dragOpened) << "the hero could be picked up while the boss flew";
    EXPECT_EQ(win->opened, 1);
    EXPECT_EQ(lose->opened, 0);
    // The counts come from the probe panel because it copied them in OnOpen. Reading the
    // controller here would show the state after the level was cleared, as the empty tower list
    // below confirms.
    EXPECT_EQ(win->tempTowerCountAtOpen, 2);
    EXPECT_EQ(win->towerCountAtOpen, 0) << "the flying boss missed wreck towers";
    EXPECT_EQ(Played("sfx_boss_die"), 1);
    EXPECT_EQ(Played("sfx_down"), 1);
    EXPECT_EQ(Played("sfx_win"), 1);
    EXPECT_TRUE(gc->towers.empty()) << "the level was not cleared";
    EXPECT_EQ(gc->boss.Get(), nullptr);
    // The camera rides the boss during the flight. Had it stayed a child when the boss was put
    // away, it would have gone inactive with its parent, so both the missing parent and the active
    // state are checked.
    auto* rig = CameraController::Instance()->gameObject();
    EXPECT_EQ(rig->parent(), nullptr) << "the view still rides the boss";
    EXPECT_TRUE(rig->activeInHierarchy());
}

TEST_F(BossFight, TwentyFiveTapsAtPunchNineWreckTwentyFiveTowers) {
    // Punch level 9 brings the price down to one tap per tower, so the same 25 taps now give 25
    // towers instead of 2.
    ReachDuel(9);
    EXPECT_EQ(ui->txtPunchCount->text, "1");
    for (int i = 0; i < 25; ++i) Tap();
    ASSERT_TRUE(RunUntil([&] { return !gc->FightingBoss(); }, 4));
    EXPECT_EQ(gc->tempTowerCount, 25);
    ASSERT_EQ(gc->wreckTowers.size(), 25u);
    // The first wreck tower stands 7 tower distances past the level's last tower.
    float first = gc->wreckTowers[0]->gameObject()->localPosition().x;
    EXPECT_NEAR(first, gc->towerDistance * (2 + 7), 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return win->opened > 0; }, 30));
    EXPECT_EQ(win->tempTowerCountAtOpen, 25);
    EXPECT_EQ(win->towerCountAtOpen, 0) << "the flying boss missed wreck towers";
}

TEST_F(BossFight, EveryTapLandsABlowThatIsSeenAndHeardAtAnyPace) {
    // At 60 frames a second, 4 frames per tap make 15 taps a second and 5 make 12. The 8-frame
    // case is really 7.5, rounded in its label.
    struct Case {
        const char* what;
        int framesPerTap;  // at 60 frames a second
    };
    for (const Case& c : {Case{"8 taps a second", 8}, Case{"12 taps a second", 5}, Case{"15 taps a second", 4}}) {
        SCOPED_TRACE(c.what);
        ReachDuel(0);
        // The audio recorder belongs to the fixture and outlives each Boot, so sounds of earlier
        // cases are still in it. Only the difference from this starting count belongs to the
        // current case.
        const int before = Played("sfx_unarm");
        int reactions = 0;
        bool wasHit = false;
        float lastTime = 0;
        constexpr int kTaps = 10;
        for (int i = 0; i < kTaps; ++i) {
            systems.input->FeedPointerDown({540, 1200});
            Step();
            systems.input->FeedPointerUp({540, 1200});
            // Starts at 1 because the press has already used one frame. The release fed above is
            // taken in by the first Step here, so framesPerTap must be at least 2 for the finger
            // to lift before the next press.
            for (int f = 1; f < c.framesPerTap; ++f) {
                Step();
                auto* e = gc->boss->ske->state().GetCurrent(0);
                // A hit reaction restarted since the last frame shows as a fresh "hit".
                // A hit reaction that began (or began again) since the last look.
                const bool hit = e && e->name() == "hit";
                // A blow landing during a running "hit" restarts the animation without changing
                // its name, so the name alone would merge the two. A track time that falls, say
                // from 0.06 to 0.02, gives the restart away.
                if (hit && (!wasHit || e->trackTime() < lastTime)) ++reactions;
                wasHit = hit;
                lastTime = e ? e->trackTime() : 0;
            }
        }
        Step(15);  // the last punch's blow lands at its own event
        EXPECT_EQ(gc->TapCount(), kTaps);
        EXPECT_EQ(Played("sfx_unarm") - before, kTaps) << "one blow heard per tap";
        // One reaction may be missing because the 15 frames after the loop are not sampled, and
        // the last blow can land there.
        EXPECT_GE(reactions, kTaps - 1) << "the boss reacts to the blows";
    }
}

TEST_F(BossFight, TwoFingersTappingTogetherAreTwoTaps) {
    ReachDuel(0);
    // The last argument is the pointer id. Both presses arrive before the same Step, so the count
    // of 2 shows that taps are counted per finger and not per frame.
    systems.input->FeedPointerDown({400, 1200}, 0);
    systems.input->FeedPointerDown({700, 1200}, 1);
    Step();
    EXPECT_EQ(gc->TapCount(), 2);
    systems.input->FeedPointerUp({400, 1200}, 0);
    Step();
    // The second finger still held, the first taps again: one more.
    systems.input->FeedPointerDown({400, 1200}, 0);
    Step();
    EXPECT_EQ(gc->TapCount(), 3);
}

TEST_F(BossFight, CountdownRunsThreeSecondsFromTheFirstTap) {
    ReachDuel(0);
    auto barWidth = [&] { return ui->prcBossFight->GetComponent<engine::RectTransform>()->sizeDelta().x; };
    EXPECT_EQ(barWidth(), ui->prcWidth) << "before the first tap the bar is full, not empty";
    Step(120);  // waiting in the ready state costs nothing
    EXPECT_TRUE(gc->FightingBoss());
    EXPECT_EQ(barWidth(), ui->prcWidth);
    Tap();
    EXPECT_TRUE(ui->countingTap);
    // The tap has already used two frames, so about 1.53 s have passed here and 49% of the bar is
    // left, inside the 3% tolerance. The next runs bring the clock to about 2.63 s, still
    // fighting, and then 3.13 s, over.
    eng->RunFor(1.5f, kDt);
    EXPECT_NEAR(barWidth(), ui->prcWidth / 2, ui->prcWidth * 0.03f) << "the bar shows the time left";
    eng->RunFor(1.1f, kDt);
    EXPECT_TRUE(gc->FightingBoss()) << "the duel ended before three seconds";
    eng->RunFor(0.5f, kDt);
    EXPECT_FALSE(gc->FightingBoss());
    EXPECT_EQ(barWidth(), 0);
    // One tap is short of the 10 that a tower costs at punch level 0, so no wreck tower is built.
    EXPECT_EQ(gc->tempTowerCount, 0);
    EXPECT_TRUE(gc->wreckTowers.empty());
    ASSERT_TRUE(RunUntil([&] { return win->opened > 0; }, 20)) << "no tower bonus, but still a win";
    EXPECT_EQ(win->tempTowerCountAtOpen, 0);
    ui->ReadyFightBoss();  // the next duel, on the HUD this one left with an empty bar
    EXPECT_EQ(barWidth(), ui->prcWidth) << "the next duel's bar is not full before its first tap";
}

TEST_F(BossFight, EqualHpLosesToTheBoss) {
    Boot(BossLevel(15));
    StartLevel();
    Drop(1, 0);
    // Waits for either outcome, so a duel that wrongly starts is caught by the next check and not
    // by a timeout.
    ASSERT_TRUE(RunUntil([&] { return lose->opened > 0 || gc->FightingBoss(); }, 20));
    EXPECT_FALSE(gc->FightingBoss());
    EXPECT_EQ(lose->opened, 1);
    EXPECT_EQ(win->opened, 0);
    EXPECT_EQ(Played("sfx_lose"), 1);
}

TEST_F(BossFight, ChallengeBossWearsTheFigureOfItsIndex) {
    Boot("[]", 5);
    Utils* utils = Utils::Instance();
    ASSERT_GE(utils->enemySkeletonDataAssets.size(), 3u);
    LevelDocument doc = LevelDocument::Parse(BossLevel(12));
    // All three challenge entries are the same level, so the index is the one thing that can make
    // the boss's figure differ. Index 2 is used below, hence the demand for at least three
    // skeletons.
    utils->levelChallengeData = {doc.levels[0], doc.levels[0], doc.levels[0]};
    for (int k : {0, 2}) {
        gc->SetChallengeLevel(k);
        gc->GenerateLevel(PlayMode::Challenge);
        ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }));
        ASSERT_NE(gc->boss.Get(), nullptr);
        EXPECT_EQ(gc->boss->ske->data(), utils->enemySkeletonDataAssets[static_cast<size_t>(k)]) << "challenge " << k;
    }
}

TEST(BossDuelRules, TapsPerTowerNeverReachesZero) {
    // The price is 10 minus the punch level, held between 1 and 10: level 4 gives 6, level 25
    // stops at 1 and level -3 at 10. The lower limit matters because taps are divided by this
    // value.
    struct Case { int punch, taps; } cases[] = {{0, 10}, {4, 6}, {9, 1}, {10, 1}, {25, 1}, {-3, 10}};
    for (auto c : cases) EXPECT_EQ(BossDuel::TapsPerTower(c.punch), c.taps) << "punch " << c.punch;
}

}  // namespace
