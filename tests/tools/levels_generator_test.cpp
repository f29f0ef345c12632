#include <gtest/gtest.h>

#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelModel.h"

namespace {
using levels::LevelChecker;
using levels::LevelGenerator;

// Whatever the generator hands out must pass the checker and carry what its level asks for.
TEST(LevelGenerator, KeepsOnlyVerifiedLevelsWithTheirFeatures) {
    struct Want {
        int number;
        LevelTarget target;
        bool lock;
        bool hidden;
        bool offer;
    };
    for (const Want w : {Want{2, LevelTarget::KillAllEnemies, false, false, false},
                         Want{5, LevelTarget::DefeatGiantBoss, false, false, false},
                         Want{13, LevelTarget::RewardTreasure, false, true, false},
                         Want{14, LevelTarget::KillAllEnemies, true, false, false},
                         Want{17, LevelTarget::FindTreasure, false, false, false},
                         Want{19, LevelTarget::RescueGirl, false, true, true},
                         Want{22, LevelTarget::SeduceGirl, false, true, false}}) {
        const auto p = LevelGenerator::ParamsFor(w.number, false);
        const LevelData l = LevelGenerator::Make(p, 3);
        const auto r = LevelChecker::Check(l, {}, 0, false);
        EXPECT_EQ(r.Verdict(), "winnable") << w.number << " " << LevelChecker::FormatLine(r);
        EXPECT_EQ(l.target, w.target) << w.number;
        EXPECT_EQ(l.level, w.number);
        const auto m = levels::LevelModel::Build(l);
        EXPECT_EQ(m.lockTower > 0, w.lock) << w.number;
        EXPECT_EQ(m.hiddenItem.has_value(), w.hidden) << w.number;
        EXPECT_EQ(!l.details.baseItems().empty(), w.offer) << w.number;
        // A wrong order loses, except in the runs: their unlimited HP cannot be lost, and the
        // hidden item left behind no longer holds the win back.
        if (w.number >= 2 && !m.RunMode()) {
            EXPECT_TRUE(r.solve.canLose) << w.number;
        }
        EXPECT_FALSE(r.solve.canStick) << w.number;
        if (w.target == LevelTarget::DefeatGiantBoss) {
            // The boss sits just under the best route's HP.
            ASSERT_TRUE(m.bossHp.has_value());
            EXPECT_LT(*m.bossHp, r.solve.bestHp);
            EXPECT_GE(*m.bossHp, r.solve.bestHp * 7 / 10);
        }
    }
}

TEST(LevelGenerator, ChallengesAreBossLevelsWithRewards) {
    for (int i = 0; i < 2; ++i) {
        const LevelData l = LevelGenerator::Make(LevelGenerator::ParamsFor(i, true), 1);
        const auto r = LevelChecker::Check(l, {}, static_cast<size_t>(i), true);
        EXPECT_EQ(r.Verdict(), "winnable") << LevelChecker::FormatLine(r);
        EXPECT_EQ(l.target, LevelTarget::DefeatGiantBoss);
        EXPECT_GT(l.reward, 0);
    }
}

TEST(LevelGenerator, SameSeedSameLevel) {
    const auto p = LevelGenerator::ParamsFor(24, false);
    EXPECT_EQ(LevelGenerator::Make(p, 9).details.tower, LevelGenerator::Make(p, 9).details.tower);
}
}  // namespace
