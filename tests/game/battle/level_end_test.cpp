// Every order of drops ends the level: the soft-locks found by playing, each through the real
// level driven by pointer input.
#include "BattleFixture.h"
#include "engine/figure/Figure.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider2D.h"

#include <nlohmann/json.hpp>

namespace {

class LevelEndTest : public BattleFixture {
protected:
    bool Won() const { return gc->checkingWin && !gc->LevelRunning(); }
    // Coins or hearts flying to the HUD's gold counter.
    int RewardsInFlight() const {
        GameObject* icon = UIController::Instance()->iconGoldGameplay.Get();
        int n = 0;
        if (icon)
            for (auto& c : icon->children()) n += c->activeSelf();
        return n;
    }
    engine::Vec2 HeroPoint() const { return ToScreen(Hero()->gameObject()->position() + engine::Vec2{0, 1.4f}); }
    using GameObject = engine::GameObject;
};

}  // namespace

TEST_F(LevelEndTest, AHiddenItemLeftBehindNeverHoldsBackARunsWin) {
    struct Case {
        const char* what;
        int target;
        std::string towers;
        std::string hidden;
    };
    const Case cases[] = {
        {"treasure run", 31, "[[\"62_10\",\"62_20\"],[\"62_5\"]]", "62_50"},
        {"girl run", 5, "[[\"61_10\",\"61_20\"],[\"61_5\"]]", "61_50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item comes to the hero's own tower when the first floor is taken; he never goes back.
        Build("[" + Level(c.target, 1, c.towers, "", c.hidden, 1) + "]", 1);
        Play(1);
        Drop(1, 1);
        ASSERT_TRUE(Settle());
        Drop(1, 2);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(FloorAt(0, 1)->objects.size(), 1u) << "the hidden item waits on the hero's first tower";
        ASSERT_TRUE(RunUntil([&] { return gc->currentTowerIndex == 1 && gc->CanDragPlayer(); }));
        Drop(2, 1);
        EXPECT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }, 20)) << "the level never ended";
        EXPECT_TRUE(Won());
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, AReportArrivingWhileTheHeroIsHeldNeverLeavesHimInTheDrag) {
    // A chest and a monster on the tower's only floor: the chest's coin, landing after dragging
    // re-opened, resolves the monster without a drop.
    Build("[" + Level(1, 10, "[[\"62_30,1_1\"],[\"1_1000\"]]") + "]", 1);
    Play(1);
    Drop(1, 1);
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 10));
    Floor* floor = FloorAt(1, 1);
    ASSERT_EQ(floor->checkingIndex, 0) << "the chest's coin must still be to come for this case";
    // The player picks the hero up and holds him while the coin lands.
    const engine::Vec2 at = HeroPoint();
    input->FeedPointerDown(at);
    Step(1);
    input->FeedPointerMove(at + engine::Vec2{0, -200});
    Step(1);
    ASSERT_TRUE(Hero()->isDragging);
    ASSERT_TRUE(RunUntil([&] { return floor->checkingIndex == 1; }, 10)) << "the coin never landed";
    Step(30);
    EXPECT_EQ(Hero()->HP(), 10) << "no resolution under a hero the player holds";
    EXPECT_TRUE(Hero()->isDragging);
    // Let go over nothing: he goes back to his floor, touchable, and the monster is met then.
    input->FeedPointerUp(at + engine::Vec2{0, -200});
    Step(1);
    EXPECT_FALSE(Hero()->isDragging) << "the release was ignored";
    EXPECT_TRUE(Hero()->col->enabled()) << "his touch area stays off";
    ASSERT_TRUE(RunUntil([&] { return Hero()->HP() == 11 && gc->CanDragPlayer(); }, 10));
    EXPECT_EQ(gc->currentTowerIndex, 1) << "the tower was taken";
    EXPECT_TRUE(Hero()->col->enabled());
}

TEST_F(LevelEndTest, ACompletionOfALevelThatIsOverDoesNothingInTheNext) {
    // Every floor of level 2 holds two occupants: a stray report from level 1, reaching whichever
    // floor the pool made of the chest's, would resolve its first without a drop.
    const std::string two = "[[\"1_1,1_2\"],[\"1_1,1_2\"],[\"1_1000,1_1000\"]]";
    Build("[" + Level(1, 10, "[[\"62_30\",\"1_1\"],[\"1_1000\"]]") + "," + Level(1, 10, two) + "]", 1);
    Play(1);
    Drop(1, 1);
    ASSERT_TRUE(RunUntil([&] { return RewardsInFlight() > 0; }, 10)) << "the chest's coin never flew";
    // Home, then play the next level while the coin is on its way.
    UIController::Instance()->OnHome();
    Step(1);
    Play(2);
    // Per floor: occupants left and completion reports heard.
    auto floors = [&] {
        std::string s;
        for (int t = 1; t <= 3; ++t)
            s += std::to_string(FloorAt(t, 1)->objects.size()) + "/" + std::to_string(FloorAt(t, 1)->checkingIndex) + " ";
        return s;
    };
    eng->RunFor(4, kDt);
    EXPECT_EQ(floors(), "2/0 2/0 2/0 ") << "a report of level 1 reached a floor of level 2";
    EXPECT_EQ(Hero()->HP(), 10);
    EXPECT_TRUE(gc->CanDragPlayer());
}

TEST_F(LevelEndTest, AStuckLevelsTraceNamesWhoOpenedAndClosedEachGate) {
    // A level that can stick (its key stands behind its lock): once floor 1 is taken, only the
    // locked floor is left. The trace tells the story of the drag gate up to that point.
    std::vector<std::string> gates;
    const int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json& f) {
        if (type == "gate")
            gates.push_back(f.value("gate", "") + (f.value("open", false) ? " open: " : " closed: ") + f.value("reason", ""));
    });
    Build("[" + Level(1, 10, "[[\"1_1\",\"1_2\"],[\"7_1\"]]", "1_2") + "]", 1);
    Play(1);
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    DropOn(FloorAt(1, 2));  // locked: refused
    eng->RunFor(10, kDt);
    engine::Trace::RemoveSink(sink);
    EXPECT_TRUE(gc->LevelRunning()) << "the fixture was meant to stick";
    // Only changes are recorded: the refused drop on the locked floor changed nothing.
    const std::vector<std::string> wanted{"drag open: level opened", "drag closed: resolving an occupant",
                                          "drag open: resolution done"};
    EXPECT_EQ(gates, wanted);
}
