/*
 * Times a step of the complete game in two situations, resting on the main menu and standing in a
 * level after Play. Both go through Run, which starts the game on an empty temporary folder, steps
 * it to the menu and measures only the steps after that. The folder is removed at the end.
 */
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

// One frame of the whole game without a window (every system, the gameplay scene, the
// interface and the services; nothing drawn), as the headless runner steps it.
void Run(benchmark::State& state, bool playing) {
    engine::Log::SetConsoleEnabled(false);
    // The process id keeps benchmarks running side by side out of each other's data.
    const fs::path dir = fs::temp_directory_path() / ("qm-bench-frame-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        auto device = std::make_shared<headless::HeadlessDevice>();
        engine::Engine engine(engine::EngineOptions{dir.string(), device});
        engine::Screen::SetSize({1080, 1920});
        runner::InstallGame(engine, runner::GameSetupOptions{nullptr, nullptr, runner::AdsMode::None, false, "", nullptr});
        engine.scenes().LoadScene("Splash");
        // Gives start-up at most 3600 steps, 60 seconds of game time, so a game that never gets
        // there ends in an error and not a hang.
        for (int i = 0; i < 3600 && !MainMenuShown(); ++i) engine.Step(1.0f / 60);
        if (!MainMenuShown()) {
            state.SkipWithError("the main menu did not show");
        } else {
            if (playing) {
                UIController::Instance()->OnPlay();
                for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // past the menu's closing
            }
            for (auto _ : state) engine.Step(1.0f / 60);
        }
        // Sent while the engine still exists, also when the menu did not show.
        engine.SendApplicationQuit();
    }
    // The engine went with the scope above, so its folder is no longer in use.
    fs::remove_all(dir);
    engine::Log::SetConsoleEnabled(true);
}

void BM_GameFrame_MainMenu(benchmark::State& state) { Run(state, false); }
void BM_GameFrame_LevelWaitingForDrag(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_GameFrame_MainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_LevelWaitingForDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
