/*
 * Gives the controller levels with a chosen number of towers and checks the row of icons it
 * builds: n towers make n + 1 icons. Show sets the data and builds the row, UpdateTowerIcon then
 * moves the standing icon, and Row and At read the result. The last test plays a level instead and
 * lets the hero's move drive the row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../presentation/game_fixture.h"

using namespace presentation_test;

namespace {

LevelData WithTowers(int n) {
    std::string json = R"([{"level":1,"target":1,"details":{"base":5,"tower":[)";
    for (int t = 0; t < n; ++t) json += std::string(t ? "," : "") + R"(["1_1"])";
    json += "]}}]";
    LevelDocument doc = LevelDocument::Parse(json);
    return doc.levels.at(0);
}

struct TowerIcons : GameFixture {
    // Kept in the fixture because gc->data points at it after Show has returned; a local there
    // would leave that pointer dangling.
    LevelData record;
    void Show(int towers) {
        record = WithTowers(towers);
        gc->data = &record;
        ui->InitTowerIcon();
    }
    // The row as the player sees it: (state, big) of every active icon, in order.
    std::vector<std::pair<TowerIconState, bool>> Row() const {
        std::vector<std::pair<TowerIconState, bool>> out;
        for (auto& h : ui->towerIcons)
            if (h && h->gameObject()->activeSelf()) out.push_back({h->state, h->isBigTower});
        return out;
    }
    // Counts hidden icons too, unlike Row, and needs an index inside the list.
    TowerIconState At(int i) const { return ui->towerIcons[static_cast<size_t>(i)]->state; }
};

using S = TowerIconState;

TEST_F(TowerIcons, FiveTowersGiveSixIconsBigAtBothEnds) {
    Boot("[]", 1);
    Show(5);
    std::vector<std::pair<S, bool>> want = {{S::Standing, true}, {S::Waiting, false}, {S::Waiting, false},
                                            {S::Waiting, false}, {S::Waiting, false}, {S::Waiting, true}};
    EXPECT_EQ(Row(), want);
    EXPECT_EQ(ui->towerIconContainer->childCount(), 6);
    EXPECT_EQ(ui->towerIcons[5]->CurrentSprite(), "towericon_big_waiting");
    EXPECT_EQ(ui->towerIcons[1]->CurrentSprite(), "towericon_small_waiting");
}

TEST_F(TowerIcons, OneTowerGivesTwoBigIcons) {
    Boot("[]", 1);
    Show(1);
    // With one tower the two ends are indexes 0 and 1, so no small icon lies between them.
    std::vector<std::pair<S, bool>> want = {{S::Standing, true}, {S::Waiting, true}};
    EXPECT_EQ(Row(), want);
}

TEST_F(TowerIcons, AShorterLevelHidesTheRestAndKeepsThem) {
    Boot("[]", 1);
    Show(7);
    // Leaves old states behind for the next Show: icon 3 is small and standing here, and must come
    // back big and waiting.
    ui->UpdateTowerIcon(3);
    Show(3);
    // Seven towers made eight icons and three need four, so 0 to 3 stay active while 4 to 7 are
    // hidden but kept.
    ASSERT_EQ(ui->towerIcons.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ui->towerIcons[static_cast<size_t>(i)]->gameObject()->activeSelf(), i <= 3) << "icon " << i;
    std::vector<std::pair<S, bool>> want = {{S::Standing, true}, {S::Waiting, false}, {S::Waiting, false},
                                            {S::Waiting, true}};
    EXPECT_EQ(Row(), want) << "reused icons must take their new state and size";
    EXPECT_EQ(ui->towerIconContainer->childCount(), 8);
}

TEST_F(TowerIcons, MovingOnTouchesOnlyTheNeighbours) {
    Boot("[]", 1);
    Show(5);
    // Moves one place at a time, because a move changes only the icons beside it: icon 0 is passed
    // when 1 is reached and left alone at 2.
    ui->UpdateTowerIcon(0);
    ui->UpdateTowerIcon(1);
    ui->UpdateTowerIcon(2);
    EXPECT_EQ(At(0), S::Passed);
    EXPECT_EQ(At(1), S::Passed);
    EXPECT_EQ(At(2), S::Standing);
    EXPECT_EQ(At(3), S::Waiting);

    // Icons further away are left as they are.
    ui->towerIcons[0]->UpdateState(S::Standing);
    // Icons 0 and 5 now hold states that do not fit a hero at 2, so a write to either would show.
    ui->towerIcons[5]->UpdateState(S::Passed);
    ui->UpdateTowerIcon(2);
    EXPECT_EQ(At(0), S::Standing);
    EXPECT_EQ(At(5), S::Passed);

    // The last index has no right neighbour, and the jump from 2 must still mark 4 as passed.
    ui->UpdateTowerIcon(5);
    EXPECT_EQ(At(4), S::Passed);
    EXPECT_EQ(At(5), S::Standing);
    ui->UpdateTowerIcon(99);  // out of the row: nothing
    EXPECT_EQ(At(5), S::Standing);
}

TEST_F(TowerIcons, PlayedLevelFollowsTheHero) {
    std::string levels = R"([{"level":1,"target":1,"details":{"base":50,"tower":[["1_1"],["1_1"],["1_1"]]}}])";
    Boot(levels, 1);
    StartLevel();
    EXPECT_EQ(Row().size(), 4u);
    Drop(1, 0);
    ASSERT_TRUE(RunUntil([&] { return At(1) == S::Standing; }, 10));
    EXPECT_EQ(At(0), S::Passed);
    EXPECT_EQ(At(2), S::Waiting);
}

}  // namespace
