#include "BattleFixture.h"
#include "engine/figure/Figure.h"

class LevelFlowTest : public BattleFixture {
protected:
    bool Won() const { return gc->checkingWin && !gc->LevelRunning(); }
};

TEST_F(LevelFlowTest, KeyOpensTheLockAndItsFloorFinishes) {
    Build("[" + Level(1, 10, "[[\"7_0\",\"1_1\"],[\"1_1000\"]]", "1_2") + "]", 1);
    Play(1);
    Floor* locked = FloorAt(1, 2);
    ASSERT_EQ(gc->LockFloor.Get(), locked);
    EXPECT_TRUE(locked->Locking());
    // A locked floor refuses the hero.
    Floor* before = Hero()->currentFloor.Get();
    DropOn(locked);
    EXPECT_EQ(Hero()->currentFloor.Get(), before);
    EXPECT_TRUE(gc->CanDragPlayer());

    Drop(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(locked->Locking());
    EXPECT_EQ(FloorAt(1, 1)->checkingIndex, 1) << "the key reports its floor finished";
    DropOn(locked);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 11);
    EXPECT_EQ(FloorCount(1), 1) << "the key's floor was removed when the hero left it";
    EXPECT_EQ(gc->currentTowerIndex, 1);
}

TEST_F(LevelFlowTest, FindTreasureIsWonByItsChest) {
    Build("[" + Level(3, 10, "[[\"1_1\",\"62_50\"],[\"1_1000\"]]") + "]", 1);
    Play(1);
    int gold = dc->Gold();
    Drop(1, 2);
    ASSERT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }));
    EXPECT_TRUE(Won());
    EXPECT_EQ(dc->Gold(), gold + 50);
}

TEST_F(LevelFlowTest, TreasureAndGirlRunsAreWonWithUnlimitedHp) {
    Build("[" + Level(31, 1, "[[\"62_10,62_20\"],[\"62_5\"]]") + "," + Level(5, 1, "[[\"61_10,61_20\"],[\"61_5\"]]") +
              "]",
          1);
    for (int lvl : {1, 2}) {
        SCOPED_TRACE(lvl);
        Play(lvl);
        EXPECT_EQ(Hero()->HP(), Player::kUnlimitedHp);
        EXPECT_EQ(BattleFx::GetText(Hero()->txtHp.Get()), "");
        int gold = dc->Gold();
        Drop(1, 1);
        ASSERT_TRUE(RunUntil([&] { return gc->currentTowerIndex == 1 && gc->CanDragPlayer(); }));
        Drop(2, 1);
        ASSERT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }));
        EXPECT_TRUE(Won());
        EXPECT_EQ(dc->Gold(), gold + 35);
    }
}

TEST_F(LevelFlowTest, IntroductoryLevelLostMovesOnAndOpensTheNextWithTheIntroduction) {
    Build("[" + Level(1, 10, "[[\"1_1\"],[\"1_1000\"]]") + "]", 0);
    Play(0);
    EXPECT_TRUE(gc->handTut->gameObject()->activeSelf()) << "the hand pointer shows on the first level";
    // 2 against monster 1 gives 3, then 3 against monster 3 is a tie: the hero dies.
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 3);
    Drop(1, 1);
    ASSERT_TRUE(RunUntil([&] { return dc->Level() == 1; }, 20));
    EXPECT_FALSE(gc->checkingWin);
    ASSERT_TRUE(RunUntil([&] { return gc->levelBuilt; }, 5));
    Step(30);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_FALSE(Hero()->gameObject()->activeSelf()) << "the introduction hides the hero first";
    EXPECT_FALSE(gc->CanDragPlayer());
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    EXPECT_TRUE(Hero()->gameObject()->activeSelf());
    EXPECT_FALSE(gc->showIntro);
    EXPECT_EQ(gc->level, 1);
}

TEST_F(LevelFlowTest, InvalidPiecesOfALevelAreIgnored) {
    // A lock naming a floor that does not exist, and four occupants on a floor of three spots.
    Build("[" + Level(1, 10, "[[\"1_1,1_1,1_1,1_1\",\"1_1\"],[\"1_1000\"]]", "1_9", "x_y", 1) + "]", 1);
    Play(1);
    EXPECT_FALSE(gc->LockFloor);
    EXPECT_EQ(FloorAt(1, 1)->objects.size(), 3u);
    EXPECT_EQ(FloorAt(1, 1)->ParsedCount(), 3);
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 13);
    // The hidden item does not parse: leaving the finished floor grows the tower by a blank floor.
    Drop(1, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FloorCount(0), 2);
    EXPECT_EQ(FloorAt(0, 2)->objects.size(), 0u);
}

TEST_F(LevelFlowTest, PastTheLastLevelTheListReplaysFromPositionOne) {
    Build("[" + Level(1, 11, "[[\"1_1\"],[\"1_1000\"]]") + "," + Level(1, 22, "[[\"1_1\"],[\"1_1000\"]]") + "]", 1);
    struct Case {
        int level, base;
    } cases[] = {{2, 22}, {3, 11}, {4, 22}, {5, 11}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        Play(c.level);
        EXPECT_EQ(gc->level, c.level) << "the level keeps counting";
        EXPECT_EQ(Hero()->HP(), c.base);
    }
}

// A win check that comes while a chest is still on the field (a drop made before the last coins
// landed) must not end the run for good: the last chest's report wins it.
TEST_F(LevelFlowTest, AnEarlyWinCheckInATreasureRunDoesNotStrandTheLevel) {
    Build("[" + Level(31, 1, "[[\"62_10\"],[\"62_5,62_7\"]]") + "]", 1);
    Play(1);
    Drop(1, 1);
    ASSERT_TRUE(RunUntil([&] { return gc->currentTowerIndex == 1 && gc->CanDragPlayer(); }));
    gc->CheckWin();  // chests left: no win yet
    EXPECT_TRUE(gc->LevelRunning());
    Drop(2, 1);
    ASSERT_TRUE(RunUntil([&] { return !gc->LevelRunning(); })) << "the run never ended";
    EXPECT_TRUE(Won());
}
