#include "BattleFixture.h"
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/figure/Figure.h"

namespace {

// Target 1 (kill all enemies); a blocker tower keeps the level standing after the first.
std::string OneFloor(int base, const std::string& floor, const std::string& rest = "") {
    std::string towers = "[[\"" + floor + "\"]" + (rest.empty() ? "" : "," + rest) + "]";
    return BattleFixture::Level(1, base, towers);
}

}  // namespace

class CombatTest : public BattleFixture {};

TEST_F(CombatTest, TiesGoToTheMonsterAndAStrongerHeroAbsorbsFirst) {
    Build("[" + OneFloor(5, "1_5", "[\"1_100\"]") + "," + OneFloor(6, "1_5", "[\"1_100\"]") + "]", 1);

    Play(1);
    Drop(1, 1);
    // 5 against 5: the hero strikes, the monster answers, the hero's HP runs down to 0.
    ASSERT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }));
    EXPECT_FALSE(gc->checkingWin);

    Play(2);
    ASSERT_EQ(gc->level, 2);
    ASSERT_EQ(Hero()->HP(), 6);
    Drop(1, 1);
    // 6 against 5: absorbed at once, before the fight is acted out.
    EXPECT_EQ(Hero()->HP(), 11);
    EXPECT_FALSE(gc->CanDragPlayer());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 11);
    EXPECT_EQ(BattleFx::GetText(Hero()->txtHp.Get()), "11");
    EXPECT_TRUE(gc->LevelRunning());
    // The tower is taken: the view moves on to the blocker tower.
    EXPECT_EQ(gc->currentTowerIndex, 1);
}

TEST_F(CombatTest, DivideTrapTruncatesAndZeroGivesZero) {
    struct Case {
        int hp, q, expected;
    } cases[] = {{10, 0, 0}, {10, 3, 3}, {10, 4, 2}};
    std::string doc = "[";
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i) doc += ",";
        doc += OneFloor(cases[i].hp, "42_" + std::to_string(cases[i].q) + ",1_1", "[\"1_100\"]");
    }
    doc += "]";
    Build(doc, 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Play(static_cast<int>(i) + 1);
        Drop(1, 1);
        EXPECT_EQ(Hero()->HP(), cases[i].expected);
        RunUntil([&] { return gc->CanDragPlayer() || !gc->LevelRunning(); });
        if (cases[i].expected <= 0) {
            EXPECT_FALSE(gc->LevelRunning()) << "a hero with HP 0 dies";
        } else {
            EXPECT_TRUE(gc->LevelRunning());
        }
    }
}

TEST_F(CombatTest, FloorStringResolvedOneOccupantPerDrop) {
    // Several floors: no automatic last occupant; the trap comes first, the x3 next.
    Build("[" + Level(1, 10, "[[\"4_7,52_3,0_0\",\"1_1\"],[\"1_1000\"]]") + "]", 1);
    Play(1);
    Drop(1, 1);
    EXPECT_EQ(Hero()->HP(), 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FloorAt(1, 1)->indexObject, 0);
    EXPECT_EQ(FloorAt(1, 1)->objects.size(), 1u);
    // Dropping back on the floor he stands on resolves the next occupant and removes nothing.
    Drop(1, 1);
    EXPECT_EQ(Hero()->HP(), 9);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FloorCount(1), 2);
    EXPECT_EQ(FloorAt(1, 1)->indexObject, -1);
    EXPECT_EQ(Hero()->weapon == WeaponType::Gun || Hero()->weapon == WeaponType::Axe, true);
    EXPECT_EQ(FloorCount(0), 1) << "nothing was taken yet";
}

// A resolution's count may start before the hero's move ends (the killing blow, the weapon's
// pick-up); however the count and the move end, the floor hears of the resolution once and the
// drag opens once: a second report would count an occupant that was never met.
TEST_F(CombatTest, EachResolutionReportsToItsFloorOnce) {
    const struct Case {
        const char* what;
        const char* first;
        int hpAfter;
    } cases[] = {
        {"a monster absorbed", "1_2", 12},
        {"a weapon that adds", "51_3", 13},
        {"a weapon that multiplies", "52_2", 20},
        {"a trap", "4_1", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build("[" + Level(1, 10, std::string("[[\"") + c.first + ",1_1\",\"1_1\"],[\"1_1000\"]]") + "]", 1);
        Play(1);
        int opened = 0;
        const int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json& e) {
            if (type == "gate" && e.value("gate", "") == "drag" && e.value("open", false)) ++opened;
        });
        Drop(1, 1);
        ASSERT_TRUE(Settle());
        // Past the end of every move the resolution started.
        Step(120);
        engine::Trace::RemoveSink(sink);
        EXPECT_EQ(Hero()->HP(), c.hpAfter);
        EXPECT_EQ(BattleFx::GetText(Hero()->txtHp.Get()), std::to_string(c.hpAfter));
        EXPECT_EQ(opened, 1) << "the drag opened more than once";
        EXPECT_EQ(FloorAt(1, 1)->checkingIndex, 1) << "the floor heard of it more than once";
        EXPECT_EQ(FloorAt(1, 1)->objects.size(), 1u) << "the second occupant is waiting for the next drop";
        TearDown();
        SetUp();
    }
}

TEST_F(CombatTest, LoneFloorResolvesItsLastOccupantWithoutADrop) {
    Build("[" + OneFloor(10, "1_2,1_3", "[\"1_1000\"]") + "]", 1);
    Play(1);
    Drop(1, 1);
    EXPECT_EQ(Hero()->HP(), 12);
    ASSERT_TRUE(RunUntil([&] { return gc->currentTowerIndex == 1; }));
    EXPECT_EQ(Hero()->HP(), 15);
    EXPECT_EQ(FloorAt(1, 1)->indexObject, -1);
}

TEST_F(CombatTest, LeavingAFinishedFloorRemovesItAndGrowsTheHeroTower) {
    // Hidden item (a monster 1) placed on the third floor taken.
    Build("[" + Level(1, 100, "[[\"1_1\",\"1_1\",\"1_1\",\"1_1\",\"1_1\"],[\"1_100000\"]]", "", "1_1", 3) + "]", 1);
    Play(1);
    std::vector<int> heroFloors;
    // The first drop takes floor 1; each next one goes to the floor above the hero, leaving a
    // finished floor behind (the floors above then drop into its slot).
    const int targets[4] = {1, 2, 2, 2};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Drop(1, targets[k]);
        ASSERT_TRUE(Settle());
        heroFloors.push_back(FloorCount(0));
    }
    // Floors taken: 1 and 2 give blank floors, the third gives the hidden item instead.
    EXPECT_EQ(FloorCount(1), 2);
    EXPECT_EQ(gc->floorRemoveCount, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 3}), heroFloors);
    EXPECT_EQ(Hero()->HP(), 104);
    Floor* base = FloorAt(0, 1);
    EXPECT_FALSE(base->isBaseFloor);
    ASSERT_EQ(base->objects.size(), 1u);
    EXPECT_EQ(base->objects[0]->data.type, LevelObjectType::NormalMonster);
    // Back onto the hidden item: it is resolved, and the floor left behind is the fourth taken.
    Drop(0, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 105);
    EXPECT_EQ(FloorCount(1), 1);
    EXPECT_EQ(FloorCount(0), 4);
    EXPECT_EQ(gc->floorRemoveCount, 4);
}

TEST_F(CombatTest, WeaponBehindAVideoWithNoVideoReadyIsDeclinedAndTheFloorGoesOn) {
    Build("[" + Level(1, 10, "[[\"51_5\",\"1_1\"],[\"1_1000\"]]") + "]", 1);
    Play(1);
    ObjectGame* weapon = FloorAt(1, 1)->objects.at(0).Get();
    weapon->isAds = true;
    ASSERT_FALSE(AdsController::Instance()->IsRewardedReady());
    Drop(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(gc->CanDragPlayer()) << "dragging re-opens";
    EXPECT_EQ(Hero()->HP(), 10) << "a declined weapon adds nothing";
    EXPECT_FALSE(weapon->gameObject()->activeInHierarchy()) << "the declined weapon goes";
    EXPECT_TRUE(FloorAt(1, 1)->objects.empty());
    EXPECT_EQ(FloorAt(1, 1)->checkingIndex, 1) << "the floor's turn completed";
    // The floor is done: the hero moves on to the monster and the declined floor is taken away.
    Drop(1, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Hero()->HP(), 11);
    EXPECT_EQ(FloorCount(1), 1);
}

TEST_F(CombatTest, AnyHpAtOrBelowZeroEndsInTheLossWhateverSetIt) {
    struct Case {
        const char* what;
        int base;
        const char* floor;
        int hpSeen;  // the HP the resolution leaves, before the death
    };
    const Case cases[] = {
        {"a weaker monster whose number wraps the sum", 2147483000, "1_2000", -2147482296},
        {"a multiplier that wraps the product", 1 << 30, "52_2", -2147483647 - 1},
        {"a trap that takes more than he has", 5, "4_7", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lowest = 1;
        const int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json& f) {
            if (type == "hp") lowest = std::min(lowest, f.value("to", 1));
        });
        Build("[" + Level(1, c.base, std::string("[[\"") + c.floor + "\",\"1_1\"],[\"1_1000\"]]") + "]", 1);
        Play(1);
        Drop(1, 1);
        EXPECT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }, 20)) << "the hero stands on at HP " << Hero()->HP();
        EXPECT_FALSE(gc->checkingWin) << "it ended as a loss";
        EXPECT_EQ(lowest, c.hpSeen);
        engine::Trace::RemoveSink(sink);
        TearDown();
        SetUp();
    }
}

// The last occupant of a tower's only floor meets the hero right after the one before, without
// a drop: it starts only once the first one's count shows its HP; both are acted out brisker
// (every one-shot move of the hero and of the occupant), the second the more, unless it kills
// him; the next drop's fight is back at the fight's own pace.
TEST_F(CombatTest, AFollowUpWithoutADropComesAfterTheFirstCountAndPlaysBrisker) {
    struct Case {
        const char* what;
        const char* floor;
        bool heroSurvives;
    };
    const Case cases[] = {
        {"a weaker second monster", "1_2,1_3", true},
        {"a second monster that wins", "1_2,1_50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build("[" + Level(1, 10, std::string("[[\"") + c.floor + "\"],[\"1_1\"],[\"1_1000\"]]") + "]", 1);
        Play(1);
        int frame = 0;
        std::vector<int> resolvedAt;
        std::vector<std::string> labelAtResolve;
        const int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json&) {
            if (type != "resolve" || !Hero()) return;
            resolvedAt.push_back(frame);
            labelAtResolve.push_back(BattleFx::GetText(Hero()->txtHp.Get()));
        });
        // The speeds of the one-shot moves seen in the first and in the second resolution.
        std::vector<float> speeds[2];
        auto sample = [&](ObjectGame* monster) {
            const size_t k = resolvedAt.size();
            if (k == 0 || k > 2) return;
            for (engine::Figure* f : {Hero()->skeleton.Get(), monster ? monster->ske.Get() : nullptr})
                // The landing of the drop itself is the drag's, not the resolution's.
                if (const engine::TrackEntry* e = f ? f->state().GetCurrent(0) : nullptr;
                    e && !e->loop() && !e->IsComplete() && e->name() != "drop")
                    speeds[k - 1].push_back(f->timeScale);
        };
        engine::Handle<ObjectGame> second = FloorAt(1, 1)->objects.at(0).Get();
        Drop(1, 1);
        while (frame < 60 * 20 && gc->LevelRunning() && !(resolvedAt.size() == 2 && gc->CanDragPlayer())) {
            sample(resolvedAt.size() == 2 ? second.Get() : nullptr);
            Step();
            ++frame;
        }
        engine::Trace::RemoveSink(sink);
        ASSERT_EQ(resolvedAt.size(), 2u) << "one drop resolves both";
        EXPECT_EQ(labelAtResolve[1], "12") << "the second began before the first count had ended";
        ASSERT_FALSE(speeds[0].empty());
        ASSERT_FALSE(speeds[1].empty());
        for (float s : speeds[0]) EXPECT_FLOAT_EQ(s, BattleFx::kChainSpeed) << "the first of two";
        const float follow = c.heroSurvives ? BattleFx::kFollowUpSpeed : BattleFx::kActionSpeed;
        for (float s : speeds[1]) EXPECT_FLOAT_EQ(s, follow) << "the follow-up";
        if (!c.heroSurvives) {
            EXPECT_TRUE(RunUntil([&] { return !gc->LevelRunning(); })) << "he dies";
        } else {
            EXPECT_EQ(Hero()->HP(), 15);
            // The next drop is the fight's own pace again.
            ASSERT_TRUE(RunUntil([&] { return gc->currentTowerIndex == 1; }));
            std::vector<float> next;
            Drop(2, 1);
            for (int i = 0; i < 60 * 5 && !gc->CanDragPlayer(); ++i) {
                if (const engine::TrackEntry* e = Hero()->skeleton->state().GetCurrent(0);
                    e && !e->loop() && !e->IsComplete() && e->name() != "drop")
                    next.push_back(Hero()->skeleton->timeScale);
                Step();
            }
            ASSERT_FALSE(next.empty());
            for (float s : next) EXPECT_FLOAT_EQ(s, BattleFx::kActionSpeed) << "the next drop";
            EXPECT_EQ(Hero()->HP(), 16);
        }
        TearDown();
        SetUp();
    }
}
