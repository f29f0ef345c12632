#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"
#include "tools/levels/LevelStats.h"

namespace {
using levels::LevelChecker;
using levels::LevelGenerator;

bool IsRun(LevelTarget t) { return t == LevelTarget::RewardTreasure || t == LevelTarget::SeduceGirl; }

LevelDocument Shipped(const char* name) {
    std::ifstream in(std::string(QM_ASSET_DIR) + "/config/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return LevelDocument::Parse(ss.str());
}

// Whatever the generator hands out must pass the checker and carry what its level asks for.
TEST(LevelGenerator, KeepsOnlyVerifiedLevelsWithTheirFeatures) {
    for (const int number : {26, 27, 28, 30, 33, 39}) {
        SCOPED_TRACE(number);
        auto p = LevelGenerator::ParamsFor(number, false);
        p.tries = 40;
        const LevelData l = LevelGenerator::Make(p, 3);
        const auto r = LevelChecker::Check(l, {}, 0, false);
        EXPECT_TRUE(r.Sound()) << LevelChecker::FormatLine(r);
        EXPECT_EQ(l.target, p.target);
        EXPECT_EQ(l.level, number);
        const auto m = levels::LevelModel::Build(l);
        EXPECT_EQ(m.lockTower > 0, p.lock);
        EXPECT_EQ(m.hiddenItem.has_value(), p.hidden);
        EXPECT_EQ(!l.details.baseItems().empty(), p.offer);
        EXPECT_EQ(r.solve.canLose, !IsRun(p.target)) << "a wrong order loses, except in a run";
        if (p.greedy == LevelGenerator::Greedy::Loses) {
            EXPECT_FALSE(levels::LevelSolver(m).PlayGreedy().wins) << "the greedy player should lose";
        }
        if (p.target == LevelTarget::DefeatGiantBoss) {
            // The boss sits under the best route's HP.
            ASSERT_TRUE(m.bossHp.has_value());
            EXPECT_LT(*m.bossHp, r.solve.bestHp);
            EXPECT_GE(*m.bossHp, r.solve.bestHp * 6 / 10);
        }
    }
}

TEST(LevelGenerator, ChallengesAreHardBossLevelsWithRisingRewards) {
    int32_t reward = 0;
    for (int i = 0; i < 2; ++i) {
        auto p = LevelGenerator::ParamsFor(i, true);
        p.tries = 40;
        const LevelData l = LevelGenerator::Make(p, 1);
        const auto r = LevelChecker::Check(l, {}, static_cast<size_t>(i), true);
        EXPECT_TRUE(r.Sound()) << LevelChecker::FormatLine(r);
        EXPECT_EQ(l.target, LevelTarget::DefeatGiantBoss);
        EXPECT_GT(l.reward, reward);
        reward = l.reward;
        const auto m = levels::LevelMetrics::Measure(l, LevelGenerator::kPlays, LevelGenerator::PlaySeed(i, true));
        EXPECT_FALSE(m.greedyWins) << i;
        EXPECT_LT(m.RandomWinShare(), 0.10) << i;
    }
}

TEST(LevelGenerator, SameSeedSameLevel) {
    auto p = LevelGenerator::ParamsFor(24, false);
    p.tries = 10;
    EXPECT_EQ(LevelGenerator::Make(p, 9).details.tower, LevelGenerator::Make(p, 9).details.tower);
}

// Each hand-written first level of an idea is small, cannot get stuck, and has one clear right
// order: exactly one order of drops wins, every other loses (runs, which nobody can lose, aside).
TEST(LevelGenerator, FirstLevelOfEachIdeaHasOneClearRightOrder) {
    int written = 0;
    for (int n = 1; n <= 20; ++n) {
        const LevelData l = LevelGenerator::Teaching(n);
        if (l.details.tower.empty()) continue;
        SCOPED_TRACE(n);
        ++written;
        EXPECT_EQ(l.target, LevelGenerator::ParamsFor(n, false).target);
        const auto r = LevelChecker::Check(l, {}, 0, false);
        EXPECT_TRUE(r.Sound()) << LevelChecker::FormatLine(r);
        EXPECT_EQ(r.solve.canLose, !IsRun(l.target));
        const auto m = levels::LevelModel::Build(l);
        EXPECT_LE(m.FloorCount(), 5);
        if (!IsRun(l.target)) {
            EXPECT_EQ(levels::LevelSolver(m).CountWinningOrders(10), 1u);
        }
    }
    EXPECT_GE(written, 12);
}

// The shipped documents against the curve's goals: 150 levels and 15 challenges; a boss every
// fifth level; every target in every block of twenty; each idea first met in its hand-written
// level; from level 10 on the greedy player loses at least 60 %; the random players' mean win
// share falls from each block of ten to the next, and the level after a boss level is a
// breather, won by more of them; challenges defeat the greedy player and all but
// 10 % of random players, with rising rewards.
TEST(ShippedLevels, FollowTheCurve) {
    const LevelDocument main = Shipped("Level.json"), ch = Shipped("LevelChallenge.json");
    ASSERT_TRUE(main.readable && ch.readable);
    ASSERT_EQ(main.levels.size(), 150u);
    ASSERT_EQ(ch.levels.size(), 15u);
    std::vector<std::set<int>> targets(8);
    for (size_t i = 0; i < main.levels.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(main.levels[i].target == LevelTarget::DefeatGiantBoss, n % 5 == 0) << "level " << n;
        targets[i / 20].insert(static_cast<int>(main.levels[i].target));
        const LevelData t = LevelGenerator::Teaching(n);
        if (!t.details.tower.empty()) {
            EXPECT_EQ(main.levels[i].details.tower, t.details.tower) << "level " << n;
        }
    }
    for (size_t b = 0; b < 7; ++b) EXPECT_EQ(targets[b].size(), 6u) << "block of twenty " << b;

    const auto mm = levels::LevelStats::Measure(main, false);
    int from10 = 0, greedyLoses = 0;
    for (size_t i = 9; i < mm.size(); ++i, ++from10) greedyLoses += !mm[i].greedyWins;
    EXPECT_GE(greedyLoses * 10, from10 * 6) << greedyLoses << " of " << from10;
    double before = 2;
    for (size_t b = 0; b < 15; ++b) {
        double sum = 0;
        for (size_t i = b * 10; i < b * 10 + 10; ++i) sum += mm[i].RandomWinShare();
        EXPECT_LT(sum / 10, before) << "block " << b * 10 + 1 << "-" << b * 10 + 10;
        before = sum / 10;
    }
    for (size_t i = 4; i + 1 < mm.size(); i += 5)
        EXPECT_GT(mm[i + 1].RandomWinShare(), mm[i].RandomWinShare()) << "no breather after boss level " << i + 1;
    const auto cm = levels::LevelStats::Measure(ch, true);
    int32_t reward = 0;
    for (size_t i = 0; i < cm.size(); ++i) {
        EXPECT_FALSE(cm[i].greedyWins) << "challenge " << i;
        EXPECT_LT(cm[i].RandomWinShare(), 0.10) << "challenge " << i;
        EXPECT_GT(ch.levels[i].reward, reward) << "challenge " << i;
        reward = ch.levels[i].reward;
    }
}
}  // namespace
