#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runner/GameSetup.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/UIController.h"
#include "bench/MainMenuShown.h"

namespace {

namespace fs = std::filesystem;

// From nothing to the main menu the player can tap, on a fresh data folder (a first start: the
// profile is created and stored) or on the one the previous start left (a returning player).
// The splash's own waits run on the simulated clock, so what is measured is the work of the
// frames, not the seconds the splash asks for.
void StartOnce(benchmark::State& state, const std::string& dir, int& frames) {
    auto device = std::make_shared<headless::HeadlessDevice>();
    engine::Engine engine(engine::EngineOptions{dir, device});
    engine::Screen::SetSize({1080, 1920});
    runner::InstallGame(engine, runner::GameSetupOptions{nullptr, nullptr, runner::AdsMode::None, false, "", nullptr});
    engine.scenes().LoadScene("Splash");
    frames = 0;
    while (!MainMenuShown()) {
        engine.Step(1.0f / 60);
        if (++frames > 60 * 60) {
            state.SkipWithError("the main menu did not show within a simulated minute");
            break;
        }
    }
    engine.SendApplicationQuit();
}

void Run(benchmark::State& state, bool returning) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("qm-bench-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    int frames = 0;
    if (returning) StartOnce(state, dir.string(), frames);
    for (auto _ : state) {
        if (!returning) {
            state.PauseTiming();
            fs::remove_all(dir);
            state.ResumeTiming();
        }
        StartOnce(state, dir.string(), frames);
    }
    state.counters["frames"] = frames;
    fs::remove_all(dir);
    engine::Log::SetConsoleEnabled(true);
}

void BM_StartupToMainMenu_FirstStart(benchmark::State& state) { Run(state, false); }
void BM_StartupToMainMenu_ReturningPlayer(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_StartupToMainMenu_FirstStart)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupToMainMenu_ReturningPlayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
