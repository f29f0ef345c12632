/*
 * Checks the object pool, the three singleton rules and the helpers for random picks, shuffling
 * and time. The pool tests spawn copies of one template, give them back and look at which object
 * returns, under what name and parent. Objects need a running engine, so those tests share a
 * fixture that owns one, and the engine is stepped where a destruction has to take effect. The
 * helper tests need no engine; the weighted pick is checked by counting many seeded draws.
 */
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
    // Counts how often this copy has been taken from the pool, the first time included.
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
    // Members are built before the constructor's body runs, so the engine already exists when the
    // template is created. The template is declared after it and is therefore released first.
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
    // A waiting copy is handed out before a new one is made, whatever parent it had earlier.
    EXPECT_EQ(again, got[1]);
    EXPECT_EQ(again->parent(), parentB);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->GetComponent<Counter>()->spawns, 2) << "OnSpawn on every take";
    // The first three copies used numbers 00 to 02 and the reused one took no new number, so nine
    // more run from 03 to 11.
    for (int i = 0; i < 9; ++i) got.push_back(pool()->Spawn(tmpl.get(), parentA));
    EXPECT_EQ(got.back()->name, "Coin_11");
    EXPECT_EQ(got[got.size() - 2]->name, "Coin_10");
}

TEST_F(FoundationTest, DoubleGiveBackAndDestroyedWaitingCopy) {
    auto* a = pool()->Spawn(tmpl.get(), nullptr);
    auto* b = pool()->Spawn(tmpl.get(), nullptr);
    pool()->Despawn(a);
    // Giving the same copy back twice must not list it twice, or two later spawns could receive
    // the same object.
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
    // Preload tops the pool up to the quantity instead of adding to it: 5 are waiting, so asking
    // for 3 creates none and the count is not 8.
    pool()->Preload(tmpl.get(), 3);
    EXPECT_EQ(pool()->FindPool(tmpl.get())->WaitingCount(), 5u);
    auto other = GameObject::CreateDetached("Heart");
    pool()->Preload(other.get(), 3);
    EXPECT_EQ(pool()->FindPool(other.get())->WaitingCount(), 3u);
    EXPECT_EQ(pool()->FindPool(other.get())->nextId, 3);
}

// One class for each rule about a second instance: both live and the lookup returns the newer, the
// older stays and the newer is destroyed, or the newer stays and the older is destroyed.
class Ctrl : public ComponentOf<Ctrl, Corvane::Tools::Singleton<Ctrl>> {};
class Keeper : public ComponentOf<Keeper, Corvane::Tools::PersistentSingleton<Keeper>> {};
class Humble : public ComponentOf<Humble, Corvane::Tools::PersistentHumbleSingleton<Humble>> {};

TEST_F(FoundationTest, SingletonLookupCreatesOnceAndLastCreatedWins) {
    // No object carries this component yet, so the lookup itself has to create one.
    Ctrl* first = Ctrl::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Ctrl::Instance(), first);
    Ctrl* second = GameObject::Create("second")->AddComponent<Ctrl>();
    EXPECT_EQ(Ctrl::Instance(), second);
    engine.Step(0.016f);
    EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(FoundationTest, PersistentFirstWinsHumbleNewestWins) {
    // Handles are used because one of each pair gets destroyed, and a handle can still be asked
    // whether its object is alive.
    Handle<Keeper> k1(GameObject::Create("k1")->AddComponent<Keeper>());
    Handle<Keeper> k2(GameObject::Create("k2")->AddComponent<Keeper>());
    engine.Step(0.016f);
    EXPECT_TRUE(k1.Alive());
    EXPECT_FALSE(k2.Alive());
    Handle<Humble> h1(GameObject::Create("h1")->AddComponent<Humble>());
    // Time passes between the two creations, so h1 is clearly the older one.
    engine.Step(0.5f);
    Handle<Humble> h2(GameObject::Create("h2")->AddComponent<Humble>());
    engine.Step(0.016f);
    EXPECT_FALSE(h1.Alive());
    EXPECT_TRUE(h2.Alive());
    EXPECT_EQ(Humble::Instance(), h2.Get());
}

TEST(Tools, WeightedPickNeverChoosesARateOfZeroAndOtherwiseFollowsTheRates) {
    // The odds are each rate divided by the total, so 2 out of 2 + 3 + 5 gives 0.2.
    struct Case { const char* what; std::vector<int> rate; std::vector<double> odds; };
    const std::vector<Case> cases{
        {"zeros around the first slot", {0, 5, 0, 5}, {0, 0.5, 0, 0.5}},
        {"uneven rates", {2, 3, 5}, {0.2, 0.3, 0.5}},
        {"two equal rates", {1, 1}, {0.5, 0.5}},
        {"one slot", {3}, {1}},
        {"a zero last", {4, 0}, {1, 0}},
        {"a negative rate counts as zero", {-3, 4}, {0, 1}},
    };
    Random::Seed(11);
    const int n = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> hits(c.rate.size());
        for (int i = 0; i < n; ++i) {
            int k = Tools::GetRandomByRate(c.rate);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, static_cast<int>(c.rate.size()));
            ++hits[k];
        }
        for (size_t k = 0; k < hits.size(); ++k) {
            // A slot that must never be drawn is compared exactly, since a tolerance of 0.01 would
            // let through up to 1000 of the 100000 draws. For the others that tolerance is about
            // six standard deviations or more.
            if (c.odds[k] == 0) EXPECT_EQ(hits[k], 0) << "slot " << k << " of rate " << c.rate[k] << " was drawn";
            else EXPECT_NEAR(hits[k] / double(n), c.odds[k], 0.01) << "slot " << k;
        }
    }
    EXPECT_EQ(Tools::GetRandomByRate({}), -1);
    EXPECT_EQ(Tools::GetRandomByRate({0, 0}), -1) << "nothing can be drawn";
    // The two rates add up to 4294967294, about twice what an int can hold.
    EXPECT_GE(Tools::GetRandomByRate({2147483647, 2147483647}), 0) << "a total beyond int does not overflow";
}

TEST(Tools, ShuffleAndUnixTime) {
    std::vector<int> one{42};
    Tools::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    Tools::Shuffle(v);
    // Sorting a copy shows that no element was lost or doubled, without asking for a particular
    // order.
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    DateTime t = DateTime::FromFields(2026, 12, 23, 19, 30, 5, 123);
    // The 123 milliseconds have to survive the round trip as well.
    EXPECT_EQ(Tools::ConvertFromUnixTime(Tools::ConvertToUnixTime(t)), t);
    EXPECT_DOUBLE_EQ(Tools::ConvertToUnixTime(DateTime::FromFields(1970, 1, 2)), 86400.0);
}

}  // namespace
