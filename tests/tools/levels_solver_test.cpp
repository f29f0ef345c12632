#include <gtest/gtest.h>

#include <limits>

#include "game/data/Utils.h"
#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelSolver.h"

namespace {
using levels::Drop;
using levels::LevelChecker;
using levels::LevelModel;
using levels::LevelSolver;
using Route = std::vector<Drop>;
}  // namespace

namespace levels {
void PrintTo(const Drop& d, std::ostream* os) { *os << "[" << d.tower << "," << d.floor << "]"; }
}  // namespace levels

namespace {

LevelData Make(LevelTarget target, int32_t base, std::vector<std::vector<std::string>> towers,
               std::string lock = "0_0", std::string hidden = "0_0", int32_t require = 0) {
    LevelData l;
    l.target = target;
    l.details.base = base;
    l.details.baseitem = "0_0,0_0";
    l.details.lock = std::move(lock);
    l.details.hiddenitem.item = std::move(hidden);
    l.details.hiddenitem.monsterRequire = require;
    l.details.tower = std::move(towers);
    return l;
}

levels::SolveResult Solve(const LevelData& l) { return LevelSolver::SolveRecord(l); }

constexpr auto Kill = LevelTarget::KillAllEnemies;

TEST(LevelSolver, MultiplierOnAHighFloorBeforeTheMonsterBelow) {
    // The monster at the bottom is too strong until the x2 above it is taken.
    const auto r = Solve(Make(Kill, 5, {{"1_8", "52_2"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 18);
    // After the top floor is left it is removed, so the bottom floor is still floor 1.
    EXPECT_EQ(r.route, (Route{{1, 2}, {1, 1}}));
    EXPECT_TRUE(r.canLose);
}

TEST(LevelSolver, DividerMustBeTakenWhileHpIsLow) {
    // 10/2+10 = 15 beats the boss of 12; (10+10)/2 = 10 does not.
    const auto r = Solve(Make(LevelTarget::DefeatGiantBoss, 10, {{"51_10", "42_2"}, {"3_12"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 15);
    EXPECT_EQ(r.route, (Route{{1, 2}, {1, 1}}));
}

TEST(LevelSolver, KeyOnAnotherFloorOfTheSameTower) {
    // Floor 2 is locked; its key is on floor 1; floor 3 needs the x3 behind the lock.
    const auto r = Solve(Make(Kill, 5, {{"7_0", "52_3", "1_10"}}, "1_2"));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 25);
    // Positions are counted at drag time: the floor being left is removed only by the drop.
    EXPECT_EQ(r.route, (Route{{1, 1}, {1, 2}, {1, 2}}));
    // Without the key nothing opens the lock: the tower can never be finished.
    const auto stuck = Solve(Make(Kill, 50, {{"1_1", "52_3", "1_10"}}, "1_2"));
    EXPECT_FALSE(stuck.winnable);
}

TEST(LevelSolver, UnwinnableRecord) {
    // 7 against monster 7 is a tie; the trap first leaves 4.
    const auto r = Solve(Make(Kill, 5, {{"1_2"}, {"4_3", "1_7"}}));
    EXPECT_FALSE(r.winnable);
    EXPECT_TRUE(r.route.empty());
}

TEST(LevelSolver, OverflowTurnsTheGreedyRouteIntoALoss) {
    // Greedy takes +3e8 first (4e8 beats 3e8), then x3 gives 1.2e9 and the +1e9 of the last
    // tower wraps below zero. x3 first ends tower 1 lower (6e8) and wins with 1.6e9.
    const auto l = Make(Kill, 100000000, {{"51_300000000", "52_3"}, {"51_1000000000"}});
    const LevelModel m = LevelModel::Build(l);
    LevelSolver s(m);
    const auto g = s.PlayGreedy();
    EXPECT_FALSE(g.wins);
    EXPECT_EQ(g.route.front(), (Drop{1, 1}));
    const auto r = s.Solve();
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 1600000000);
    EXPECT_EQ(r.route, (Route{{1, 2}, {1, 1}, {2, 1}}));
}

TEST(LevelSolver, WrapAroundCanBeTheOnlyWay) {
    // 2^30 x 4 wraps to exactly 0 (death); x5 wraps to 2^30 again and the hero lives on.
    const auto r = Solve(Make(Kill, 1 << 30, {{"52_5"}, {"1_1"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, (1 << 30) + 1);
    EXPECT_FALSE(Solve(Make(Kill, 1 << 30, {{"52_4"}, {"1_1"}})).winnable);
}

TEST(LevelSolver, OneOccupantPerDropAndTheLoneFloorsLastOneFree) {
    // A lone floor resolves its last occupant by itself: one drop for two monsters.
    auto r = Solve(Make(Kill, 3, {{"1_1,1_3"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 7);
    EXPECT_EQ(r.route, (Route{{1, 1}}));
    // On a tower of two floors every occupant needs its own drop; the first written entry is
    // met first, and monster 10 only falls to the hero once both small ones are absorbed.
    r = Solve(Make(Kill, 9, {{"1_1,1_2", "1_10"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 22);
    EXPECT_EQ(r.route, (Route{{1, 1}, {1, 1}, {1, 2}}));
    // The written order matters: 2 before 1 leaves the hero facing 2 with HP 2.
    EXPECT_FALSE(Solve(Make(Kill, 2, {{"1_2,1_1", "1_10"}})).winnable);
}

TEST(LevelSolver, TiesGoToTheMonsterAndBossNeedsMore) {
    EXPECT_FALSE(Solve(Make(Kill, 5, {{"1_5"}})).winnable);
    EXPECT_TRUE(Solve(Make(Kill, 6, {{"1_5"}})).winnable);
    EXPECT_FALSE(Solve(Make(LevelTarget::DefeatGiantBoss, 5, {{"1_4"}, {"3_9"}})).winnable);
    const auto r = Solve(Make(LevelTarget::DefeatGiantBoss, 5, {{"1_4"}, {"3_8"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 9);
}

TEST(LevelSolver, HiddenItemArrivesAtItsCountAndCanBeTakenAtOnce) {
    // After the first floor taken the x5 appears on the hero's tower; without it 6 <= 20.
    const auto with = Make(Kill, 5, {{"1_1", "1_20"}}, "0_0", "52_5", 1);
    const auto r = Solve(with);
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 50);
    EXPECT_EQ(r.route, (Route{{1, 1}, {0, 1}, {1, 1}}));
    // A count never reached places nothing.
    EXPECT_FALSE(Solve(Make(Kill, 5, {{"1_1", "1_20"}}, "0_0", "52_5", 2)).winnable);
    // A hidden item that does not parse is ignored.
    EXPECT_FALSE(Solve(Make(Kill, 5, {{"1_1", "1_20"}}, "0_0", "52", 1)).winnable);
}

TEST(LevelSolver, HiddenItemWaitsOnTheTowerThatWasCurrent) {
    // Taken floors of tower 2 grow tower 1 (the hero's tower by then); the item lands there.
    const auto l = Make(Kill, 3, {{"1_1"}, {"1_1", "1_2", "1_40"}}, "0_0", "51_50", 2);
    const auto r = Solve(l);
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 97);
    // Leaving floor 2 of tower 2 is the second floor taken: dropping on tower 1 right then
    // takes the +50 at once; monster 40 is then the only floor left.
    EXPECT_EQ(r.route, (Route{{1, 1}, {2, 1}, {2, 2}, {1, 1}, {2, 1}}));
}

TEST(LevelSolver, FindTreasureWinsOnTheChestsFloor) {
    const auto r = Solve(Make(LevelTarget::FindTreasure, 5, {{"62_100", "1_50"}, {"1_90"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 5);
    EXPECT_EQ(r.route, (Route{{1, 1}}));
    // A chest that is not the last occupant of its floor does not end the level.
    EXPECT_FALSE(Solve(Make(LevelTarget::FindTreasure, 5, {{"62_100,1_50", "1_1"}})).winnable);
    // The same record as a plain kill-all level cannot be won.
    EXPECT_FALSE(Solve(Make(Kill, 5, {{"62_100", "1_50"}, {"1_90"}})).winnable);
}

TEST(LevelSolver, TreasureRunIsWonWhetherOrNotTheHiddenChestIsTaken) {
    const auto l = Make(LevelTarget::RewardTreasure, 1, {{"62_10,62_20", "62_5"}, {"62_7"}},
                        "0_0", "62_50", 1);
    const auto r = Solve(l);
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, std::numeric_limits<int32_t>::max());
    // The hidden chest is a bonus: leaving it behind neither loses nor sticks.
    EXPECT_FALSE(r.canLose);
    EXPECT_FALSE(r.canStick);
}

TEST(LevelSolver, AnOrderThatLeavesNoDropIsStuckNotLost) {
    struct Case {
        const char* what;
        LevelData level;
        bool stuck;
    };
    const std::vector<Case> cases{
        // The key stands on the tower after the lock: the locked floor can never be opened.
        {"lock before its key", Make(Kill, 5, {{"1_1", "1_2"}, {"7_1"}}, "1_2"), true},
        {"key before its lock", Make(Kill, 5, {{"7_1", "1_2"}, {"1_1"}}, "2_1"), false},
        {"plain level", Make(Kill, 5, {{"1_1", "1_9"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Solve(c.level);
        EXPECT_EQ(r.canStick, c.stuck);
        EXPECT_EQ(!r.stuckRoute.empty(), c.stuck) << "a stuck level names an order that sticks";
    }
}

TEST(LevelSolver, GreedyPlaysTheBiggestNumberNow) {
    const LevelModel m = LevelModel::Build(Make(Kill, 5, {{"1_8", "52_2"}}));
    LevelSolver s(m);
    const auto g = s.PlayGreedy();
    EXPECT_TRUE(g.wins);
    EXPECT_EQ(g.finalHp, 18);
    // x2 first gives 8 (+3 gives 7): greedy then reaches 11 and loses to 13; +3 first gives 14.
    const LevelModel m2 = LevelModel::Build(Make(Kill, 4, {{"51_3", "52_2"}, {"1_13"}}));
    LevelSolver s2(m2);
    EXPECT_FALSE(s2.PlayGreedy().wins);
    EXPECT_TRUE(s2.Solve().winnable);
}

// --- structural faults ---

struct FaultCase {
    const char* name;
    LevelData level;
    const char* needle;  // nullptr: no fault expected
    bool challenge = false;
};

LevelData WithBaseItem(LevelData l, std::string b) {
    l.details.baseitem = std::move(b);
    return l;
}
LevelData WithReward(LevelData l, int32_t r) {
    l.reward = r;
    return l;
}

class StructuralFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StructuralFault, IsReported) {
    const auto& c = GetParam();
    const auto faults = LevelChecker::StructuralFaults(c.level, c.challenge);
    if (!c.needle) {
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        return;
    }
    bool found = false;
    for (const auto& f : faults) found = found || f.find(c.needle) != std::string::npos;
    EXPECT_TRUE(found) << c.needle << " not in " << ::testing::PrintToString(faults);
    const auto report = LevelChecker::Check(c.level, {}, 0, c.challenge);
    EXPECT_EQ(report.Verdict(), "invalid");
}

const LevelData kGood = Make(Kill, 5, {{"1_1", "52_2"}});

INSTANTIATE_TEST_SUITE_P(
    Table, StructuralFault,
    ::testing::Values(
        FaultCase{"Clean", kGood, nullptr},
        FaultCase{"CleanWithLockAndKey", Make(Kill, 5, {{"7_0", "1_1"}}, "1_2"), nullptr},
        FaultCase{"CleanLockZero", Make(Kill, 5, {{"1_1"}}, "0_7"), nullptr},
        FaultCase{"UnknownTarget", Make(static_cast<LevelTarget>(9), 5, {{"1_1"}}), "target 9"},
        FaultCase{"LockWithoutSeparator", Make(Kill, 5, {{"1_1"}}, "12"), "no \"_\""},
        FaultCase{"LockMissingTower", Make(Kill, 5, {{"1_1"}}, "2_1"), "names tower 2"},
        FaultCase{"LockMissingFloor", Make(Kill, 5, {{"1_1"}}, "1_2"), "names floor 2"},
        FaultCase{"LockFloorZero", Make(Kill, 5, {{"1_1"}}, "1_x"), "names floor 0"},
        FaultCase{"LockOnBossTower", Make(LevelTarget::DefeatGiantBoss, 5, {{"1_1"}, {"3_9"}}, "2_1"),
                  "names tower 2"},
        FaultCase{"BossWithoutEnemyTower", Make(LevelTarget::DefeatGiantBoss, 5, {{"3_9"}}),
                  "without an enemy tower"},
        FaultCase{"BossEntryMissing", Make(LevelTarget::DefeatGiantBoss, 5, {{"0_0"}}),
                  "without its boss entry"},
        FaultCase{"NoTowers", Make(Kill, 5, {}), "no enemy tower"},
        FaultCase{"FourOccupants", Make(Kill, 5, {{"1_1,1_1,1_1,1_1"}}), "holds 4 occupants"},
        FaultCase{"UnknownKind", Make(Kill, 5, {{"8_1"}}), "unknown occupant kind 8"},
        FaultCase{"HiddenItemUnparsed", Make(Kill, 5, {{"1_1"}}, "0_0", "51x", 1),
                  "does not parse"},
        FaultCase{"HiddenItemUnusedMayBeAnything", Make(Kill, 5, {{"1_1"}}, "0_0", "junk", 0),
                  nullptr},
        FaultCase{"HiddenItemKindZero", Make(Kill, 5, {{"1_1"}}, "0_0", "0_5", 1),
                  "not an occupant"},
        FaultCase{"BaseItemsOne", WithBaseItem(kGood, "51_2,0_0"), "not two weapons"},
        FaultCase{"BaseItemsNotWeapons", WithBaseItem(kGood, "51_2,1_3"), "not two weapons"},
        FaultCase{"BaseItemsTwoWeapons", WithBaseItem(kGood, "51_2,52_2"), nullptr},
        FaultCase{"TreasureRunMonster", Make(LevelTarget::RewardTreasure, 1, {{"62_1,1_1"}}),
                  "NormalMonster in a treasure run"},
        FaultCase{"TreasureRunHiddenWeapon",
                  Make(LevelTarget::RewardTreasure, 1, {{"62_1"}}, "0_0", "51_1", 1),
                  "hidden item AddWeapon in a treasure run"},
        FaultCase{"GirlRunChest", Make(LevelTarget::SeduceGirl, 1, {{"61_1,62_1"}}),
                  "Treasure in a girl run"},
        FaultCase{"KeyWithoutLock", Make(Kill, 5, {{"7_0", "1_1"}}), "no locked floor"},
        FaultCase{"ChallengeWithoutReward", kGood, "pays nothing", true},
        FaultCase{"ChallengeWithReward", WithReward(kGood, 300), nullptr, true}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST(LevelCheckerOutput, JsonLineCarriesVerdictHpAndRoute) {
    const auto r = LevelChecker::Check(Make(Kill, 5, {{"1_8", "52_2"}}), {}, 4, false);
    EXPECT_EQ(LevelChecker::FormatJson(r),
              R"({"index":4,"verdict":"winnable","faults":[],"hp":18,"route":[[1,2],[1,1]],"stuck":false,"stuckRoute":[],"level":0})");
    const auto u = LevelChecker::Check(Make(Kill, 5, {{"1_9"}}), {}, 1, false);
    EXPECT_EQ(LevelChecker::FormatJson(u),
              R"({"index":1,"verdict":"unwinnable","faults":[],"hp":null,"route":[],"stuck":false,"stuckRoute":[],"level":0})");
    EXPECT_EQ(LevelChecker::FormatLine(r), "4 winnable faults=none hp=18 route=[[1,2],[1,1]] stuck=no");
    // A record that some order leaves unfinished names that order.
    const auto st = LevelChecker::Check(Make(Kill, 5, {{"1_1", "1_2"}, {"7_1"}}, "1_2"), {}, 0, false);
    EXPECT_TRUE(st.Stuck());
    EXPECT_FALSE(st.Sound());
    EXPECT_NE(LevelChecker::FormatLine(st).find("stuck=[[1,1]]"), std::string::npos) << LevelChecker::FormatLine(st);
    EXPECT_NE(LevelChecker::FormatJson(st).find(R"("stuck":true,"stuckRoute":[[1,1]])"), std::string::npos);
}

TEST(LevelCheckerOutput, ReadFaultsMakeTheRecordInvalid) {
    const auto r = LevelChecker::Check(kGood, {"details.base is string, not an integer"}, 2, false);
    EXPECT_EQ(r.Verdict(), "invalid");
    EXPECT_NE(LevelChecker::FormatLine(r).find("details.base is string"), std::string::npos);
}
}  // namespace

namespace {
TEST(LevelSolverContent, TheIntroductoryLevelIsLostByDesign) {
    // The built-in first level ends with towers no hero can take: the rules must agree.
    const LevelData intro = Utils::IntroLevel();
    const auto report = LevelChecker::Check(intro, {}, 0, false);
    EXPECT_TRUE(report.faults.empty()) << ::testing::PrintToString(report.faults);
    EXPECT_EQ(report.Verdict(), "unwinnable");
    const LevelModel m = LevelModel::Build(intro);
    EXPECT_EQ(m.towers.size(), 6u);
    EXPECT_EQ(m.bossHp, 999);
}
}  // namespace

namespace {
std::vector<std::string> Repeat(const std::string& s, int n) { return std::vector<std::string>(static_cast<size_t>(n), s); }

TEST(LevelCheckerHostileInput, NeverCrashesAndSaysWhy) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += (i ? "," : "") + std::string("1_0");
    struct Case {
        const char* name;
        LevelData level;
        const char* needle;
    } cases[] = {
        {"ThreeHundredOccupants", Make(Kill, 5, {{many}}), "too large"},
        {"ThousandFloors", Make(Kill, 5, {Repeat("1_1", 1000)}), "too large"},
        {"HugeLockNumbers", Make(Kill, 5, {{"1_1"}}, "99999999999_1"), nullptr},
        {"NegativeLock", Make(Kill, 5, {{"1_1"}}, "-1_1"), "names tower -1"},
        {"HiddenCountNeverReached", Make(Kill, 5, {{"1_1", "1_2"}}, "0_0", "51_5", 1000000), nullptr},
    };
    for (const auto& c : cases) {
        const auto r = LevelChecker::Check(c.level, {}, 0, false);
        if (c.needle) {
            bool found = false;
            for (const auto& f : r.faults) found = found || f.find(c.needle) != std::string::npos;
            EXPECT_TRUE(found) << c.name << ": " << ::testing::PrintToString(r.faults);
        }
        EXPECT_FALSE(LevelChecker::FormatLine(r).empty());
    }
    // "99999999999" does not fit: the lock reads as tower 0, which means no lock at all.
    EXPECT_EQ(LevelChecker::Check(cases[2].level, {}, 0, false).Verdict(), "winnable");
    // A hidden item whose count is never reached is simply never placed.
    EXPECT_EQ(LevelChecker::Check(cases[4].level, {}, 0, false).Verdict(), "winnable");
}

TEST(LevelCheckerHostileInput, GarbageDocumentsGiveFaultsNotCrashes) {
    for (const char* text : {
             R"([null, [], {"details": []}, {"target": 1, "details": {"tower": 5}}])",
             R"([{"target": 1, "details": {"tower": [[1, null, {}]], "hiddenitem": "x"}}])",
             R"([{"target": 2, "details": {"base": -5, "tower": [["3_1"], ["3_0"]]}}])",
         }) {
        const auto doc = LevelDocument::Parse(text);
        ASSERT_TRUE(doc.readable) << text;
        for (const auto& r : LevelChecker::CheckDocument(doc, false)) {
            EXPECT_NE(r.Verdict(), "winnable") << text;
        }
    }
}
}  // namespace

namespace {
TEST(LevelSolverRules, OnlyTheLastOccupantOfALoneFloorIsAutomatic) {
    // Three occupants on a tower's only floor: two drops, the third resolves by itself.
    const auto r = Solve(Make(Kill, 4, {{"1_1,1_2,1_4"}}));
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.bestHp, 11);
    EXPECT_EQ(r.route, (Route{{1, 1}, {1, 1}}));
}

TEST(LevelSolverRules, KeyOnAnEarlierTowerOpensALaterLock) {
    const auto open = Solve(Make(Kill, 3, {{"7_0", "1_1"}, {"1_9", "52_4"}}, "2_2"));
    ASSERT_TRUE(open.winnable);
    EXPECT_EQ(open.bestHp, 25);  // 3 +1 = 4, x4 = 16, +9 = 25
    // The same lock with its key moved behind it, on the locked floor itself: never opens.
    // Without the lock this would be won (3, 4, 5, 9, then the key and x4).
    EXPECT_TRUE(Solve(Make(Kill, 3, {{"1_1", "1_1"}, {"1_4", "7_0,52_4"}})).winnable);
    EXPECT_FALSE(Solve(Make(Kill, 3, {{"1_1", "1_1"}, {"1_4", "7_0,52_4"}}, "2_2")).winnable);
}
}  // namespace

namespace {
// The random player and the count of winning orders walk the same rules as the search: a
// random play always ends, it wins only where some order wins, and the orders are counted
// one by one (a lone floor's last occupant needs no drop of its own).
TEST(LevelSolverPlayers, RandomPlaysEndAndWinningOrdersAreCounted) {
    struct Case {
        const char* what;
        LevelData level;
        size_t orders;
    };
    const Case cases[] = {
        {"either monster first", Make(Kill, 10, {{"1_2", "1_3"}}), 2},
        {"the weaker monster first", Make(Kill, 3, {{"1_2", "1_4"}}), 1},
        {"no order wins", Make(Kill, 1, {{"1_5"}, {"1_1"}}), 0},
        {"two towers, two free orders each", Make(Kill, 50, {{"1_2", "1_3"}, {"1_4", "1_5"}}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelModel m = LevelModel::Build(c.level);
        LevelSolver solver(m);
        EXPECT_EQ(solver.CountWinningOrders(10), c.orders);
        std::mt19937 rng(5);
        int wins = 0;
        for (int i = 0; i < 200; ++i) {
            const auto p = solver.PlayRandom(rng);
            EXPECT_NE(p.end, levels::PlayEnd::Stuck) << "a play ended with no drop left";
            EXPECT_LE(p.route.size(), static_cast<size_t>(m.OccupantCount() + 1));
            wins += p.end == levels::PlayEnd::Win;
        }
        if (c.orders == 0) {
            EXPECT_EQ(wins, 0);
        } else {
            EXPECT_GT(wins, 0);
        }
    }
}
}  // namespace
