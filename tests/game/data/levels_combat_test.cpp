/*
 * Checks what happens when a hero meets one level object, and the 32-bit arithmetic behind it.
 * Each table row gives hit points, an object kind and a quantity, and the parameterised test
 * compares the effect, the remaining hit points and whether the hero dies. Results outside the
 * int32_t range are expected to wrap around, so rows near the limits pin down exact values. The
 * arithmetic helpers are then called directly with the same limits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/battle/CombatRules.h"

namespace {
using E = CombatRules::Effect;
using K = LevelObjectType;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Case {
    // Becomes part of the generated test's name, so it must be unique in the table and hold only
    // characters googletest accepts there.
    const char* name;
    int32_t hp;
    K kind;
    int32_t qty;
    E effect;
    int32_t hpAfter;
    bool dies;
};

class CombatResolve : public ::testing::TestWithParam<Case> {};

TEST_P(CombatResolve, GivesTheExpectedHpAndFate) {
    const Case& c = GetParam();
    const auto o = CombatRules::Resolve(c.hp, c.kind, c.qty);
    EXPECT_EQ(o.effect, c.effect);
    EXPECT_EQ(o.hp, c.hpAfter);
    EXPECT_EQ(o.heroDies, c.dies);
}

// Death is judged on the wrapped result, not the true one: kMax - 1 plus 2 becomes kMin and kills,
// while kMin minus 1 becomes kMax and the hero lives. 5 times 2^30 loses one 2^32 and leaves 2^30,
// so that hero lives too. Losing to a monster sets the hit points to 0, not to the difference.
INSTANTIATE_TEST_SUITE_P(
    Table, CombatResolve,
    ::testing::Values(
        Case{"TieGoesToTheMonster", 5, K::NormalMonster, 5, E::MonsterKillsHero, 0, true},
        Case{"StrongerHeroAbsorbs", 6, K::NormalMonster, 5, E::Absorb, 11, false},
        Case{"MiniBossTie", 10, K::MiniBoss, 10, E::MonsterKillsHero, 0, true},
        Case{"BigBossWeaker", 1000, K::BigBoss, 999, E::Absorb, 1999, false},
        Case{"HigherMonsterKills", 3, K::NormalMonster, 4, E::MonsterKillsHero, 0, true},
        Case{"AbsorbWrapsAndKills", kMax - 1, K::NormalMonster, 2, E::Absorb, kMin, true},
        Case{"TrapSubtracts", 10, K::Trap, 7, E::Trap, 3, false},
        Case{"TrapToZeroKills", 7, K::Trap, 7, E::Trap, 0, true},
        Case{"TrapBelowMinWraps", kMin, K::Trap, 1, E::Trap, kMax, false},
        Case{"DivideByZeroGivesZero", 10, K::DivideTrap, 0, E::Divide, 0, true},
        Case{"DivideByThree", 10, K::DivideTrap, 3, E::Divide, 3, false},
        Case{"DivideByFour", 10, K::DivideTrap, 4, E::Divide, 2, false},
        Case{"DivideTruncatesTowardZero", -7, K::DivideTrap, 2, E::Divide, -3, true},
        Case{"DivideMinByMinusOne", kMin, K::DivideTrap, -1, E::Divide, kMin, true},
        Case{"DivideBelowOneKills", 3, K::DivideTrap, 4, E::Divide, 0, true},
        Case{"AddWeapon", 4, K::AddWeapon, 9, E::AddWeapon, 13, false},
        Case{"MultiWeapon", 4, K::MultiWeapon, 3, E::MultiWeapon, 12, false},
        Case{"MultiplyWrapsNegative", 1 << 30, K::MultiWeapon, 2, E::MultiWeapon, kMin, true},
        Case{"MultiplyWrapsPositive", 1 << 30, K::MultiWeapon, 5, E::MultiWeapon, 1 << 30, false},
        Case{"MultiplyByZeroKills", 50, K::MultiWeapon, 0, E::MultiWeapon, 0, true},
        Case{"TreasureKeepsHp", 8, K::Treasure, 500, E::OpenChest, 8, false},
        Case{"KeyKeepsHp", 8, K::Key, 0, E::UseKey, 8, false},
        Case{"HostageKeepsHp", 8, K::Hostage, 100, E::Rescue, 8, false},
        Case{"UnknownKindHasNoEffect", 8, static_cast<K>(99), 100, E::NoEffect, 8, false},
        // No HP count runs for a chest, so a hero at 0 (a base of 0) is not killed by it.
        Case{"ChestDoesNotRunTheDeathTest", 0, K::Treasure, 1, E::OpenChest, 0, false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(CombatArithmetic, WrapsAroundInsteadOfOverflowing) {
    EXPECT_EQ(CombatRules::Add(kMax, 1), kMin);
    EXPECT_EQ(CombatRules::Subtract(kMin, 1), kMax);
    // The square of 2^31 - 1 is 2^62 - 2^32 + 1, and its low 32 bits are 1.
    EXPECT_EQ(CombatRules::Multiply(kMax, kMax), 1);
    EXPECT_EQ(CombatRules::Multiply(kMin, -1), kMin);
    EXPECT_EQ(CombatRules::Double(1 << 30), kMin);
    EXPECT_EQ(CombatRules::Double(kMax), -2);
    EXPECT_EQ(CombatRules::Divide(kMin, 1), kMin);
    EXPECT_EQ(CombatRules::Divide(7, -2), -3);
}

// The hero's hit points come first, and it is the hero who needs strictly more: 999 against 999 is
// lost, 1000 against 999 is won.
TEST(CombatArithmetic, BossNeedsStrictlyMoreHp) {
    EXPECT_TRUE(CombatRules::BossBeatsHero(999, 999));
    EXPECT_TRUE(CombatRules::BossBeatsHero(998, 999));
    EXPECT_FALSE(CombatRules::BossBeatsHero(1000, 999));
}
}  // namespace
