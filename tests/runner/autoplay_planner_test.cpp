#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/runner/AutoplayPlanner.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"

namespace levels {
void PrintTo(const Drop& d, std::ostream* os) { *os << "[" << d.tower << "," << d.floor << "]"; }
}  // namespace levels

namespace {

using levels::Drop;

LevelData Make(LevelTarget target, int32_t base, std::string offers, std::vector<std::vector<std::string>> towers,
               std::string hidden = "0_0", int32_t require = 0) {
    LevelData l;
    l.target = target;
    l.details.base = base;
    l.details.baseitem = std::move(offers);
    l.details.lock = "0_0";
    l.details.hiddenitem.item = std::move(hidden);
    l.details.hiddenitem.monsterRequire = require;
    l.details.tower = std::move(towers);
    return l;
}

constexpr auto Kill = LevelTarget::KillAllEnemies;

// Which starting weapon the bot takes, and what it then expects.
TEST(AutoplayPlanner, WeighsTheStartingWeaponOffer) {
    struct Case {
        const char* name;
        LevelTarget target;
        int32_t base;
        std::string offers;
        std::string floor;
        bool affordable;
        int offer;
        bool winnable;
        int32_t hp;
    };
    const std::vector<Case> cases{
        // Without the gun's x4 the monster of 12 wins.
        {"only the gun wins", Kill, 5, "51_10,52_4", "1_12,0_0,0_0", true, 1, true, 32},
        {"no video, no weapon", Kill, 5, "51_10,52_4", "1_12,0_0,0_0", false, -1, false, 0},
        {"the axe brings more", Kill, 5, "51_10,52_2", "1_4,0_0,0_0", true, 0, true, 19},
        {"equal offers: the first", Kill, 5, "51_5,52_2", "1_4,0_0,0_0", true, 0, true, 14},
        // Nothing gained: no video spent.
        {"nothing gained", Kill, 5, "51_0,52_1", "1_4,0_0,0_0", true, -1, true, 9},
        // The run's unlimited HP would wrap around with a weapon.
        {"treasure run", LevelTarget::RewardTreasure, 5, "51_10,52_4", "62_20,0_0,0_0", true, -1, true, 2147483647},
        {"no offer in the record", Kill, 5, "0_0,0_0", "1_4,0_0,0_0", true, -1, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelData record = Make(c.target, c.base, c.offers, {{c.floor}});
        const runner::AutoplayPlan plan = runner::PlanLevel(record, c.affordable);
        EXPECT_EQ(plan.offer, c.offer);
        EXPECT_EQ(plan.winnable, c.winnable);
        if (c.winnable) {
            EXPECT_EQ(plan.expectedHp, c.hp);
        }
        EXPECT_EQ(plan.route, (std::vector<Drop>{{1, 1}}));
    }
}

// A level no order wins still gets the try a player would make, and predicts the loss.
TEST(AutoplayPlanner, LostLevelGetsTheGreedyTry) {
    const LevelData record = Make(Kill, 10, "0_0,0_0", {{"4_3,0_0,0_0", "1_20,0_0,0_0"}});
    const runner::AutoplayPlan plan = runner::PlanLevel(record, true);
    EXPECT_FALSE(plan.winnable);
    ASSERT_FALSE(plan.route.empty());
    EXPECT_EQ(plan.route.front(), (Drop{1, 1}));
}

// The hidden item (x10) appears on the hero's side when the first floor is taken. Taken at
// the last moment, behind the towers already conquered, it would pay most; but by then the view
// has moved on and a hero sent back for it could not be picked up again.
TEST(AutoplayPlanner, TakesTheHiddenItemOnlyWhileItIsInView) {
    const LevelData record =
        Make(Kill, 10, "0_0,0_0", {{"1_1,0_0,0_0", "1_1,0_0,0_0"}, {"1_5,0_0,0_0"}, {"1_50,0_0,0_0"}}, "52_10", 1);

    levels::LevelModel unseen = levels::LevelModel::Build(record);
    unseen.heroStaysInView = false;
    const levels::SolveResult free = levels::LevelSolver(unseen).Solve();
    ASSERT_TRUE(free.winnable);
    EXPECT_EQ(free.bestHp, 220);  // ((10 + 1 + 1 + 5) x 10) + 50

    const runner::AutoplayPlan plan = runner::PlanLevel(record, false);
    ASSERT_TRUE(plan.winnable);
    EXPECT_EQ(plan.expectedHp, 166);  // ((10 + 1) x 10 + 1 + 5) + 50
    // Replaying the route: no drop goes to a tower behind the hero's own.
    int heroTower = 0;
    for (const Drop& d : plan.route) {
        // Drops on the tower under attack name the hero's tower + 1; the item lies on his own.
        EXPECT_GE(d.tower, heroTower) << "drop on tower " << d.tower << " while the hero holds tower " << heroTower;
        heroTower = std::max(heroTower, d.tower - 1);
    }
}

}  // namespace
