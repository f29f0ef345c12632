/*
 * Checks the bonus that doubles the hero's HP in return for a rewarded video. Each case boots its
 * own level with the simulated ad network, looks at whether the button is offered, presses it if
 * so, and then reads the hero's HP and whether play goes on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "game_fixture.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

// The towers argument is pasted in as raw JSON, so it must be a complete array of arrays.
std::string OneLevel(int target, int base, const std::string& towers) {
    return R"([{"level":1,"target":)" + std::to_string(target) + R"(,"details":{"base":)" + std::to_string(base) +
           R"(,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":)" + towers + "}}]";
}

struct DoublePower : GameFixture {};

}  // namespace

TEST_F(DoublePower, NeverLowersHpAndIsNotOfferedWhereHpIsUnlimited) {
    struct Case {
        const char* what;
        std::string levels;
        bool offered;
        int hpAfter;
    };
    const Case cases[] = {
        {"an ordinary doubling", OneLevel(1, 10, R"([["1_5"],["1_1000"]])"), true, 20},
        {"doubling past the 32-bit range stops at its top", OneLevel(1, 1500000000, R"([["1_5"],["1_1000"]])"), true,
         2147483647},
        {"a treasure run's unlimited HP", OneLevel(31, 1, R"([["62_5"],["62_7"]])"), false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before Boot, which creates the ad network only when this is set.
        withAds = true;
        Boot(c.levels);
        StartLevel();
        engine::Button* button = ui->btnX2Power.Get();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->gameObject()->activeInHierarchy(), c.offered);
        if (c.offered) {
            // The video needs a moment to load after the boot, so the press waits until one is
            // ready.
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
