/*
 * Times three basic engine operations apart from the game: taking an object from the pool and
 * giving it back, advancing many tweens at once, and copying a template with children. Each
 * benchmark builds its own engine before creating objects, and keeps that setup out of the timed
 * loop.
 */
#include <benchmark/benchmark.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "game/foundation/SmartPool.h"

using namespace engine;

namespace {
EngineOptions Opts() { return EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}; }

void BM_PoolSpawnAndGiveBack(benchmark::State& state) {
    Engine engine(Opts());
    auto tmpl = GameObject::CreateDetached("Coin");
    auto* parent = GameObject::Create("parent");
    SmartPool* pool = SmartPool::Instance();
    pool->Preload(tmpl.get(), 4);
    for (auto _ : state) {
        // Each object goes back before the next is taken, so no more than one is out, against four
        // preloaded.
        GameObject* g = pool->Spawn(tmpl.get(), parent);
        pool->Despawn(g);
    }
}
BENCHMARK(BM_PoolSpawnAndGiveBack);

void BM_TenThousandTweensPerFrame(benchmark::State& state) {
    Engine engine(Opts());
    std::vector<GameObject*> objs;
    for (int i = 0; i < 10000; ++i) {
        auto* g = GameObject::Create("t");
        objs.push_back(g);
        // At 1/60 a tick, 1e6 seconds take 60 million ticks, so the load stays level while
        // measuring.
        Tweens::Move(g, {100, 100}, 1e6f).SetLoops(-1);
    }
    for (auto _ : state) engine.tweens().Tick(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(engine.tweens().Count());
}
BENCHMARK(BM_TenThousandTweensPerFrame)->Unit(benchmark::kMicrosecond);

void BM_CopyTemplateWithTwentyChildren(benchmark::State& state) {
    Engine engine(Opts());
    auto tmpl = GameObject::CreateDetached("Tower");
    for (int i = 0; i < 20; ++i) {
        auto child = GameObject::Create("floor");
        child->SetParent(tmpl.get(), false);
        child->SetLocalPosition({0, i * 2.0f});
    }
    for (auto _ : state) {
        GameObject* copy = GameObject::Instantiate(tmpl.get());
        GameObject::Destroy(copy);
        // No Step runs here, so destruction is carried out by hand; its cost is part of the
        // figure, and copies don't pile up.
        engine.DestroyNow();
    }
}
BENCHMARK(BM_CopyTemplateWithTwentyChildren)->Unit(benchmark::kMicrosecond);
}  // namespace
