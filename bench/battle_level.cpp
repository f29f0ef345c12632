#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/figure/FigureSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/battle/GameplayController.h"
#include "game/data/Utils.h"
#include "game/foundation/SmartPool.h"
#include "game/profile/DataController.h"
#include "game/scenes/GameplayScene.h"
#include "game/screens/UIBuilder.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

namespace {

// The built-in introductory level: seven towers of up to five floors (the last is the boss).
struct World {
    std::unique_ptr<engine::Engine> eng;
    GameplayController* gc = nullptr;
    World() {
        engine::Log::SetConsoleEnabled(false);
        engine::EngineOptions opts;
        opts.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(opts);
        eng->AddSystem(engine::Phase::Input, std::make_shared<engine::Input>());
        engine::InstallFigureSystem(*eng);
        engine::PhysicsSystem::Get(*eng);
        engine::Screen::SetSize({1080, 1920});
        using engine::GameObject;
        GameObject* root = GameObject::Create("Gameplay");
        GameObject::Create("SmartPool", root)->AddComponent<SmartPool>();
        auto* dc = GameObject::Create("DataController", root)->AddComponent<DataController>();
        dc->data.level = 1;
        auto* u = GameObject::Create("Utils", root)->AddComponent<Utils>();
        GameObject::Create("AdsController", root)->AddComponent<AdsController>();
        BuildBattle(root);
        BuildPresentation(root);
        gc = GameplayController::Instance();
        eng->RunUntil([] { return ServicesController::Instance()->keysGenerated; }, 1.0f / 60, 10);
        eng->Step(1.0f / 60);
        u->levelData = {Utils::IntroLevel(), Utils::IntroLevel()};
    }
};

// Building the level: everything from the record to the last tower standing.
void BM_GenerateSevenTowerLevel(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.gc->GenerateLevel(PlayMode::Normal);
        w.eng->Step(1.0f / 60);  // the build runs after its first frame
        benchmark::DoNotOptimize(w.gc->towers.size());
    }
}
BENCHMARK(BM_GenerateSevenTowerLevel)->Unit(benchmark::kMillisecond);

// One frame of the standing level (fly-over, figures, towers settling, physics).
void BM_LevelFrame(benchmark::State& state) {
    World w;
    w.gc->GenerateLevel(PlayMode::Normal);
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 120 == 0) {
            state.PauseTiming();
            w.gc->GenerateLevel(PlayMode::Normal);
            w.eng->Step(1.0f / 60);
            state.ResumeTiming();
        }
        w.eng->Step(1.0f / 60);
    }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
