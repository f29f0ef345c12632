/*
 * Plays tiny one-level games through the shared fixture and checks the hero's HP and whether the
 * level can go on. A level string is built, booted and started, then a button press or a Drop acts
 * on it, and frames run until a condition holds or a time limit passes. The ad cases set withAds
 * before Boot and wait for a rewarded video before relying on one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "game_fixture.h"
#include "game/battle/ObjectGame.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

// The towers text is spliced in unquoted, so it must itself be a JSON array with one inner array
// of floors per tower. For example [["51_5","1_1"],["1_1000"]] is a two-floor tower beside a
// one-floor one.
std::string OneLevel(int target, int base, const std::string& towers) {
    return R"([{"level":1,"target":)" + std::to_string(target) + R"(,"details":{"base":)" + std::to_string(base) +
           R"(,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":)" + towers + "}}]";
}

struct HeroOutcomes : GameFixture {};

}  // namespace

TEST_F(HeroOutcomes, DoublePowerNeverLowersHpAndIsNotOfferedWhereHpIsUnlimited) {
    struct Case {
        const char* what;
        std::string levels;
        bool offered;
        int hpAfter;
    };
    // Twice 1500000000 is 3000000000, which would wrap to a negative HP in 32 bits, hence the
    // expected cap. The last case never presses the button, so its HP must already be at the top.
    const Case cases[] = {
        {"an ordinary doubling", OneLevel(1, 10, R"([["1_5"],["1_1000"]])"), true, 20},
        {"doubling past the 32-bit range stops at its top", OneLevel(1, 1500000000, R"([["1_5"],["1_1000"]])"), true,
         2147483647},
        {"a treasure run's unlimited HP", OneLevel(31, 1, R"([["62_5"],["62_7"]])"), false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withAds = true;
        Boot(c.levels);
        StartLevel();
        engine::Button* button = ui->btnX2Power.Get();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->gameObject()->activeInHierarchy(), c.offered);
        if (c.offered) {
            ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->IsRewardedReady(); }, 10)) << "no video";
            button->onClick.Invoke();
            // The video plays (a second), the bonus is paid, the counter runs.
            eng->RunFor(3, kDt);
        }
        Player* hero = gc->player.Get();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->HP(), c.hpAfter);
        EXPECT_FALSE(hero->Dying()) << "the bonus killed the hero";
        EXPECT_TRUE(gc->LevelRunning());
        EXPECT_TRUE(gc->CanDragPlayer());
    }
}

// A weapon offered behind a video on the floor: whether the video is watched, closed early or
// not there at all, the floor's turn completes and the level goes on.
TEST_F(HeroOutcomes, AWeaponBehindAVideoNeverHoldsItsFloor) {
    struct Case {
        const char* what;
        bool watch;
        bool fill;
        int hpAfter;  // 10, plus the weapon's 5 only when the video was watched
    };
    const Case cases[] = {
        {"video watched", true, true, 15},
        {"video closed early", false, true, 10},
        {"no video", true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withAds = true;
        Boot(OneLevel(1, 10, R"([["51_5","1_1"],["1_1000"]])"));
        StartLevel();
        ads->behaviour().watchVideos = c.watch;
        if (!c.fill) {
            // Never stops new videos from arriving, but one may already be held since the start,
            // so that one is dropped too.
            ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Never;
            AdsController::Instance()->rewarded.reset();
        } else {
            ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->IsRewardedReady(); }, 10));
        }
        Tower* t = gc->towers[1].Get();
        ObjectGame* weapon = t->floors[0]->objects.at(0).Get();
        // The level text does not mark the weapon as an ad offer, so the flag is set by hand,
        // before the drop that makes the hero reach it.
        weapon->isAds = true;
        Drop(1, 0);
        ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 15)) << "the floor holds the hero for good";
        EXPECT_EQ(gc->player->HP(), c.hpAfter);
        // The floor holds one object, so index 1 means the turn has moved past it.
        EXPECT_EQ(t->floors[0]->checkingIndex, 1) << "the floor's turn did not complete";
        // The next floor is reachable: the level goes on.
        Drop(1, 1);
        ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 15));
        EXPECT_EQ(gc->player->HP(), c.hpAfter + 1);
    }
}

TEST_F(HeroOutcomes, TheHeroDiesOnceAndIsHeardDyingOnce) {
    Boot(OneLevel(1, 10, R"([["1_50"],["1_1000"]])"));
    StartLevel();
    Drop(1, 0);
    ASSERT_TRUE(RunUntil([&] { return lose->opened > 0; }, 20)) << "the loss never came";
    // The wait above ends at the first opening; these extra frames give a second death sound or
    // loss screen time to show up.
    Step(60);
    EXPECT_EQ(Played("sfx_dead"), 1);
    EXPECT_EQ(lose->opened, 1);
}
