// A physics step of a level's worth of towers: 8 towers of 6 floors and a roof, standing on the
// ground, the way the battle builds them (box floors that may only move up and down).
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

struct Level {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    PhysicsSystem* physics = PhysicsSystem::Get(engine);
    std::vector<Rigidbody2D*> bodies;

    Level() {
        auto* ground = GameObject::Create("ground");
        ground->SetPosition({40, -8.66f});
        ground->AddComponent<BoxCollider2D>()->size = {120, 1};
        for (int t = 0; t < 8; ++t) {
            auto* tower = GameObject::Create("tower");
            tower->SetPosition({7.5f * t, 0});
            // The tower's own trigger (wreck towers), always present on the template.
            auto* trig = tower->AddComponent<BoxCollider2D>();
            trig->isTrigger = true;
            trig->size = {4, 30};
            for (int f = 0; f <= 6; ++f) {  // six floors and the roof
                auto* floor = GameObject::Create("floor", tower);
                floor->SetLocalPosition({0, -6.5f + 4.32f * f});
                auto* rb = floor->AddComponent<Rigidbody2D>();
                rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
                rb->SetMass(2);
                floor->AddComponent<BoxCollider2D>()->size = {4, 4.32f};
                bodies.push_back(rb);
            }
        }
        physics->SyncTransforms();
    }
};

// Every body awake: the frames right after a floor is taken out of each tower.
void BM_PhysicsStep_8Towers6Floors_Awake(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 120; ++i) level.physics->Simulate(1.0f / 60);
    for (auto _ : state) {
        for (auto* rb : level.bodies) rb->WakeUp();
        level.physics->Simulate(1.0f / 60);
    }
    state.counters["bodies"] = static_cast<double>(level.physics->bodyCount());
}
BENCHMARK(BM_PhysicsStep_8Towers6Floors_Awake)->Unit(benchmark::kMicrosecond);

// The towers at rest, which is most of a level.
void BM_PhysicsStep_8Towers6Floors_AtRest(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 300; ++i) level.physics->Simulate(1.0f / 60);
    for (auto _ : state) level.physics->Simulate(1.0f / 60);
}
BENCHMARK(BM_PhysicsStep_8Towers6Floors_AtRest)->Unit(benchmark::kMicrosecond);

// Building the level's bodies from scratch (copies of templates waking up).
void BM_PhysicsBuild_8Towers6Floors(benchmark::State& state) {
    for (auto _ : state) {
        Level level;
        benchmark::DoNotOptimize(level.physics->bodyCount());
    }
}
BENCHMARK(BM_PhysicsBuild_8Towers6Floors)->Unit(benchmark::kMicrosecond);

}  // namespace
