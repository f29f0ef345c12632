#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/figure/Figure.h"
#include "game/battle/BattleFx.h"
#include "game/battle/ObjectGame.h"
#include "game/data/Utils.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct HitFx : GameFixture {
    // The burst figure of a hit effect copy.
    static engine::Figure* Burst(engine::GameObject* fx) {
        engine::Figure* found = nullptr;
        std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
            if (!found) found = go->GetComponent<engine::Figure>();
            for (auto& c : go->children()) walk(c.get());
        };
        walk(fx);
        return found;
    }
    static int VisibleSlots(engine::Figure& f) {
        int n = 0;
        for (const engine::Slot& s : f.skeleton().slots()) n += s.attachment && s.color.a > 0.01f;
        return n;
    }
    // Hit effect copies (of the configured template) showing anywhere under root.
    static int ShownUnder(engine::GameObject* root) {
        int n = 0;
        std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
            if (!go->activeInHierarchy()) return;
            if (go->name.rfind("HitFx_", 0) == 0)
                if (engine::Figure* f = Burst(go); f && VisibleSlots(*f) > 0) ++n;
            for (auto& c : go->children()) walk(c.get());
        };
        walk(root);
        return n;
    }
};

// The struck one gets the burst, sized once by the spawn's scale (occupants' at 1/3.5, the
// hero's and the boss's at full size), playing from its start each time, and back in the pool
// after a second, whoever spawned it.
TEST_F(HitFx, TheBurstShowsAtItsScaleAndRetires) {
    Boot("[]", 3);
    engine::GameObject* tmpl = Utils::Instance()->hitTemplate.Get();
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(Burst(tmpl), nullptr);
    ASSERT_NE(Burst(tmpl)->data()->FindAnimation("hit"), nullptr);

    auto* target = engine::GameObject::Create("Target");
    target->SetPosition({2, -3});
    float sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        const float scale = i == 0 ? 1.0f / 3.5f : 1.0f;
        engine::GameObject* fx = BattleFx::SpawnHit(target, scale);
        ASSERT_NE(fx, nullptr);
        engine::Figure* burst = Burst(fx);
        ASSERT_NE(burst, nullptr);
        ASSERT_NE(burst->state().GetCurrent(0), nullptr);
        EXPECT_EQ(burst->state().GetCurrent(0)->name(), "hit");
        Step(3);
        EXPECT_LT(burst->state().GetCurrent(0)->time(), 0.1f) << "played from its start";
        EXPECT_GT(VisibleSlots(*burst), 0);
        EXPECT_NEAR(fx->position().y, target->position().y + 1.3f, 1e-4f);
        sizes[i] = burst->gameObject()->lossyScale().x;
        ASSERT_TRUE(RunUntil([&] { return !fx->activeSelf(); }, 1.5f)) << "the effect never went back to the pool";
        EXPECT_EQ(ShownUnder(target), 0);
    }
    EXPECT_NEAR(sizes[0] * 3.5f, sizes[1], 1e-4f) << "an occupant's burst is 1/3.5 of the full one, not its square";
    EXPECT_GT(sizes[0], 0.3f) << "an occupant's burst is big enough to see";
}

// A real fight: the hero strikes a weaker monster, the monster shows the burst while it is hit,
// and nothing of it is left on the floor once the fight is over.
TEST_F(HitFx, AStruckMonsterShowsTheBurstAndKeepsNone) {
    Boot(R"([{"level":1,"target":1,"details":{"base":10,"baseitem":"","lock":"",
             "hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_3"]]}}])",
         1);
    StartLevel();
    ASSERT_GE(gc->towers.size(), 2u);
    engine::GameObject* tower = gc->towers[1]->gameObject();
    Drop(1, 0);
    int most = 0;
    for (int i = 0; i < 240 && most == 0; ++i) {
        Step();
        most = std::max(most, ShownUnder(tower));
    }
    EXPECT_GT(most, 0) << "the struck monster never showed the burst";
    Step(150);
    EXPECT_EQ(ShownUnder(tower), 0);
}

}  // namespace
