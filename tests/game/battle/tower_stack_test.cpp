#include "BattleFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

float LocalY(const engine::GameObject* go) { return go->localPosition().y; }

}  // namespace

// Towers stand on the physics world: their floors and roofs are bodies held to up-and-down
// motion, resting on a ground of their own tower.
class TowerStackTest : public BattleFixture {
protected:
    // The bottom floor of t in slot 0, every other floor resting on the one below (a slot
    // higher, give or take what the contacts sink in), the roof on top, nothing moving.
    static void ExpectAtRest(Tower* t, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(t, nullptr);
        const float slot = 2 * t->floorHeight;
        float below = t->SlotY(0) - slot;
        auto check = [&](Floor* f, const std::string& name) {
            ASSERT_NE(f, nullptr) << name;
            const engine::GameObject* go = f->gameObject();
            EXPECT_NEAR(LocalY(go) - below, slot, 0.02f) << name << " does not rest on what is below it";
            EXPECT_NEAR(go->localPosition().x, 0, 1e-3f) << name;
            EXPECT_NEAR(go->localRotation(), 0, 1e-3f) << name;
            ASSERT_NE(f->rg.Get(), nullptr) << name;
            EXPECT_NEAR(f->rg->velocity().y, 0, 0.05f) << name;
            below = LocalY(go);
        };
        for (int i = 0; i < t->FloorCount(); ++i) check(t->floors[static_cast<size_t>(i)].Get(), "floor " + std::to_string(i));
        check(t->roof.Get(), "roof");
    }

    // A wreck tower built away from the level's towers.
    Tower* BlankTowerAt(float x) {
        Tower* t = gc->towerTemplate->InitBlankTower(gc->gameObject());
        if (t) t->gameObject()->SetLocalPosition({x, 0});
        return t;
    }
};

TEST_F(TowerStackTest, AMiddleFloorTakenLetsTheUpperOnesFallIntoTheFreedSlots) {
    Build("[" + Level(1, 100, "[[\"1_1\",\"1_1\",\"1_1\",\"1_1\"],[\"1_100000\"]]") + "]", 1);
    Play(1);
    ExpectAtRest(TowerAt(1), "as built");
    ExpectAtRest(TowerAt(0), "the hero's tower as built");

    Drop(1, 1);
    ASSERT_TRUE(Settle());
    Floor* second = FloorAt(1, 2);
    Floor* third = FloorAt(1, 3);
    Floor* top = FloorAt(1, 4);
    const float slot1 = TowerAt(1)->SlotY(1), slot2 = TowerAt(1)->SlotY(2);

    // From the bottom floor (finished) to the third: the bottom one goes, the rest come down.
    Drop(1, 3);
    ASSERT_EQ(FloorCount(1), 3);
    EXPECT_EQ(FloorAt(1, 1), second);
    EXPECT_EQ(FloorAt(1, 2), third);
    EXPECT_EQ(FloorAt(1, 3), top);
    // They fall, they are not put there: a few frames on, the hero's floor is between slots.
    Step(8);
    const float midFall = LocalY(third->gameObject());
    EXPECT_LT(midFall, slot2 - 0.1f);
    EXPECT_GT(midFall, slot1 + 0.1f);

    ASSERT_TRUE(Settle());
    Step(60);
    ExpectAtRest(TowerAt(1), "after the bottom floor was taken");
    // The hero came down with the floor he stands on.
    EXPECT_EQ(Hero()->currentFloor.Get(), third);
    EXPECT_TRUE(Hero()->gameObject()->IsChildOf(third->gameObject()));
    EXPECT_NEAR(third->gameObject()->InverseTransformPoint(Hero()->gameObject()->position()).y,
                third->spawnpoints[1]->localPosition().y, 0.05f);

    // The floor taken became a floor of the hero's tower: in the slot above his, under the roof.
    ASSERT_EQ(FloorCount(0), 2);
    ExpectAtRest(TowerAt(0), "the hero's tower after growing");

    // Now the middle one of three: the top floor falls one slot, the roof with it.
    Drop(1, 3);
    ASSERT_TRUE(Settle());
    Step(60);
    ASSERT_EQ(FloorCount(1), 2);
    EXPECT_EQ(FloorAt(1, 1), second);
    EXPECT_EQ(FloorAt(1, 2), top);
    ExpectAtRest(TowerAt(1), "after the middle floor was taken");
    ASSERT_EQ(FloorCount(0), 3);
    ExpectAtRest(TowerAt(0), "the hero's tower after growing twice");
    // Resting stacks go to sleep rather than jitter in place.
    Step(120);
    for (int t : {0, 1})
        for (auto& f : TowerAt(t)->floors) EXPECT_TRUE(f->rg->IsSleeping()) << "tower " << t;
}

TEST_F(TowerStackTest, AFloorAddedWhileTheStackStillFallsGoesOnTopNotInside) {
    Build("[" + Level(1, 10, "[[\"1_1\"],[\"1_100000\"]]") + "]", 1);
    Play(1);
    Tower* t = BlankTowerAt(60);
    ASSERT_NE(t, nullptr);
    Step(30);
    const int k = t->FloorCount();
    ASSERT_GE(k, 2);
    Floor* bottom = t->floors[0].Get();
    std::vector<Floor*> kept;
    for (int i = 1; i < k; ++i) kept.push_back(t->floors[static_cast<size_t>(i)].Get());

    // In one frame the bottom floor goes and a floor is added: the top one is still a slot too
    // high, and the new one must not start inside it.
    t->RemoveFloor(bottom);
    t->InitBlankFloor(false);
    ASSERT_EQ(t->FloorCount(), k);
    Floor* added = t->floors.back().Get();
    EXPECT_GE(LocalY(added->gameObject()), LocalY(kept.back()->gameObject()) + 2 * t->floorHeight - 1e-3f);
    EXPECT_GE(LocalY(t->roof->gameObject()), LocalY(added->gameObject()) + 2 * t->floorHeight - 1e-3f);
    Step(120);
    ExpectAtRest(t, "after the fall");
    // The floors kept their order, the new one on top.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(t->floors[i].Get(), kept[i]) << i;
}

TEST_F(TowerStackTest, AWreckTowerBreaksOnlyWhenSomethingIsFlungIntoIt) {
    Build("[" + Level(1, 10, "[[\"1_1\"],[\"1_100000\"]]") + "]", 1);
    Play(1);
    Tower* t = BlankTowerAt(80);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->trigger->isActiveAndEnabled());
    // Its own floors and roof stand inside its trigger all the while, and so does the hero
    // brought in front of it: none of them breaks it.
    Hero()->gameObject()->SetParent(gc->gameObject(), true);
    Hero()->gameObject()->SetPosition(t->gameObject()->position() + engine::Vec2{0, -5});
    Step(60);
    EXPECT_FALSE(t->applyRagdoll);
    ExpectAtRest(t, "standing");

    // A body flung through it, as the beaten boss is.
    engine::GameObject* thrown = engine::GameObject::Create("Thrown", gc->gameObject());
    thrown->SetPosition(t->gameObject()->position() + engine::Vec2{-12, -2});
    auto* body = thrown->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetVelocity({40, 0});
    auto* c = thrown->AddComponent<engine::CircleCollider2D>();
    c->radius = 1;
    c->isTrigger = true;
    ASSERT_TRUE(RunUntil([&] { return t->applyRagdoll; }, 2)) << "the thrown body passed without breaking the tower";
}
