#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "game/battle/GameplayController.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/scenes/GameHarness.h"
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
        engine::Screen::SetSize({1080, 1920});
        InstallGame(*eng, GameHarnessOptions{});
        eng->scenes().LoadScene("Gameplay");
        DataController::Instance()->data.level = 1;
        Utils* u = Utils::Instance();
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
