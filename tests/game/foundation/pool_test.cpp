#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "game/foundation/PersistentHumbleSingleton.h"
#include "game/foundation/PersistentSingleton.h"
#include "game/foundation/ISpawnable.h"
#include "game/foundation/PoolIdentify.h"
#include "game/foundation/SmartPool.h"
#include "game/foundation/Tools.h"

using namespace engine;
using Corvane::Tools::Tools;

namespace {

class Counter : public ComponentOf<Counter>, public ISpawnable {
public:
    int spawns = 0;
    void OnSpawn() override { ++spawns; }
};

class FoundationTest : public ::testing::Test {
protected:
    FoundationTest() {
        tmpl = GameObject::CreateDetached("Coin");
        tmpl->AddComponent<Counter>();
        Random::Seed(7);
    }
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    std::shared_ptr<GameObject> tmpl;
    SmartPool* pool() { return SmartPool::Instance(); }
};

TEST_F(FoundationTest, CopiesAreNumberedAndGivenBackCopiesReused) {
    auto* parentA = GameObject::Create("A");
    auto* parentB = GameObject::Create("B");
    std::vector<GameObject*> got;
    for (int i = 0; i < 3; ++i) got.push_back(pool()->Spawn(tmpl.get(), parentA));
    EXPECT_EQ(got[0]->name, "Coin_00");
    EXPECT_EQ(got[2]->name, "Coin_02");
    pool()->Despawn(got[1]);
    EXPECT_FALSE(got[1]->activeSelf());
    EXPECT_EQ(got[1]->parent(), pool()->Container());
    GameObject* again = pool()->Spawn(tmpl.get(), parentB);
    EXPECT_EQ(again, got[1]);
    EXPECT_EQ(again->parent(), parentB);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->GetComponent<Counter>()->spawns, 2) << "OnSpawn on every take";
    for (int i = 0; i < 9; ++i) got.push_back(pool()->Spawn(tmpl.get(), parentA));
    EXPECT_EQ(got.back()->name, "Coin_11");
    EXPECT_EQ(got[got.size() - 2]->name, "Coin_10");
}

TEST_F(FoundationTest, DoubleGiveBackAndDestroyedWaitingCopy) {
    auto* a = pool()->Spawn(tmpl.get(), nullptr);
    auto* b = pool()->Spawn(tmpl.get(), nullptr);
    pool()->Despawn(a);
    pool()->Despawn(a);
    Pool* p = pool()->FindPool(tmpl.get());
    EXPECT_EQ(p->inactive.size(), 1u);
    pool()->Despawn(b);
    GameObject::Destroy(b);  // b waits on top, then dies
    engine.Step(0.016f);
    EXPECT_EQ(pool()->Spawn(tmpl.get(), nullptr), a) << "destroyed copy skipped";
    auto* plain = GameObject::Create("plain");
    pool()->Despawn(plain);  // not from a pool: only deactivated
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(plain->parent(), nullptr);
}

TEST_F(FoundationTest, PreloadLeavesAtLeastTheQuantityWaiting) {
    pool()->Preload(tmpl.get(), 5);
    pool()->Preload(tmpl.get(), 3);
    EXPECT_EQ(pool()->FindPool(tmpl.get())->WaitingCount(), 5u);
    auto other = GameObject::CreateDetached("Heart");
    pool()->Preload(other.get(), 3);
    EXPECT_EQ(pool()->FindPool(other.get())->WaitingCount(), 3u);
    EXPECT_EQ(pool()->FindPool(other.get())->nextId, 3);
}

class Ctrl : public ComponentOf<Ctrl, Corvane::Tools::Singleton<Ctrl>> {};
class Keeper : public ComponentOf<Keeper, Corvane::Tools::PersistentSingleton<Keeper>> {};
class Humble : public ComponentOf<Humble, Corvane::Tools::PersistentHumbleSingleton<Humble>> {};

TEST_F(FoundationTest, SingletonLookupCreatesOnceAndLastCreatedWins) {
    Ctrl* first = Ctrl::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Ctrl::Instance(), first);
    Ctrl* second = GameObject::Create("second")->AddComponent<Ctrl>();
    EXPECT_EQ(Ctrl::Instance(), second);
    engine.Step(0.016f);
    EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(FoundationTest, PersistentFirstWinsHumbleNewestWins) {
    Handle<Keeper> k1(GameObject::Create("k1")->AddComponent<Keeper>());
    Handle<Keeper> k2(GameObject::Create("k2")->AddComponent<Keeper>());
    engine.Step(0.016f);
    EXPECT_TRUE(k1.Alive());
    EXPECT_FALSE(k2.Alive());
    Handle<Humble> h1(GameObject::Create("h1")->AddComponent<Humble>());
    engine.Step(0.5f);
    Handle<Humble> h2(GameObject::Create("h2")->AddComponent<Humble>());
    engine.Step(0.016f);
    EXPECT_FALSE(h1.Alive());
    EXPECT_TRUE(h2.Alive());
    EXPECT_EQ(Humble::Instance(), h2.Get());
}

TEST(Tools, WeightedPickFollowsTheRunningTotalRule) {
    struct Case { std::vector<int> rate; std::vector<int> possible; };
    // r in 0..T-1 and the first c_i >= r: [1,1] always gives 0; a middle zero is never picked.
    for (const Case& c : std::vector<Case>{{{1, 1}, {0}}, {{3}, {0}}, {{2, 0, 2}, {0, 2}}, {{0, 5}, {0, 1}}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(Tools::GetRandomByRate(c.rate));
        EXPECT_EQ(seen, std::set<int>(c.possible.begin(), c.possible.end()));
    }
    EXPECT_EQ(Tools::GetRandomByRate({}), -1);
    // Exact distribution for [2, 3, 5]: r in 0..9, index0 for r<=2 (3/10), index1 r=3..5, index2 r=6..9.
    Random::Seed(11);
    int hits[3] = {};
    const int n = 100000;
    for (int i = 0; i < n; ++i) ++hits[Tools::GetRandomByRate({2, 3, 5})];
    EXPECT_NEAR(hits[0] / double(n), 0.3, 0.01);
    EXPECT_NEAR(hits[1] / double(n), 0.3, 0.01);
    EXPECT_NEAR(hits[2] / double(n), 0.4, 0.01);
}

TEST(Tools, ShuffleAndUnixTime) {
    std::vector<int> one{42};
    Tools::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    Tools::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    DateTime t = DateTime::FromFields(2026, 12, 23, 19, 30, 5, 123);
    EXPECT_EQ(Tools::ConvertFromUnixTime(Tools::ConvertToUnixTime(t)), t);
    EXPECT_DOUBLE_EQ(Tools::ConvertToUnixTime(DateTime::FromFields(1970, 1, 2)), 86400.0);
}

}  // namespace
