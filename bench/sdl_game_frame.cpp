// The whole game's frame with SDL's software renderer at 1080 x 1920: the first level of five
// enemy towers (the most any level has) waiting for the drag, every system stepped and everything
// drawn, as a phone without a GPU would run it. Reported per frame: CPU time of the step
// (logic and drawing) as median and worst, in milliseconds.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/GameSetup.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlRenderer.h"
#include "bench/MainMenuShown.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "app/runner/AutoplayScreen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/GameplayController.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"

namespace {
namespace fs = std::filesystem;

// The first level number the game plays with five enemy towers; 0 when there is none.
int FiveTowerLevel() {
    const auto& levels = Utils::Instance()->levelData;
    const int count = static_cast<int>(levels.size());
    for (int lvl = 1; lvl < count; ++lvl) {
        const int pos = GameplayController::LevelListPosition(lvl, count);
        if (pos >= 0 && levels[static_cast<size_t>(pos)].details.towers().size() >= 5) return lvl;
    }
    return 0;
}

bool LevelReady() {
    if (!GameplayController::HasInstance()) return false;
    GameplayController* gc = GameplayController::Instance();
    return gc->levelBuilt && gc->CanDragPlayer() && gc->player.Get();
}

// Starts the level and answers the starting-weapon offer, if it comes, with "no, thanks".
bool StartLevel(engine::Engine& engine, int level) {
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // the menu settles
    DataController::Instance()->SetLevel(level);
    UIController* ui = UIController::Instance();
    ui->OnPlay();
    auto offerOpen = [ui] { return ui->baseItemPanel.Get() && ui->baseItemPanel->IsOpen(); };
    for (int i = 0; i < 600 && !LevelReady() && !offerOpen(); ++i) engine.Step(1.0f / 60);
    if (!LevelReady() && offerOpen()) {
        for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);  // the panel's opening
        engine::GameObject* close = ui->baseItemPanel->gameObject()->FindInHierarchy("BtnClose");
        engine::Input* input = engine.GetSystem<engine::Input>();
        auto at = close && input ? runner::AutoplayScreen::UiPoint(*input, close) : std::nullopt;
        if (!at) return false;
        input->FeedPointerDown(*at);
        engine.Step(1.0f / 60);
        engine.Step(1.0f / 60);
        input->FeedPointerUp(*at);
    }
    for (int i = 0; i < 600 && !LevelReady(); ++i) engine.Step(1.0f / 60);
    for (int i = 0; i < 90; ++i) engine.Step(1.0f / 60);  // the camera comes to rest on the hero's tower
    return LevelReady() && !MainMenuShown();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Run(benchmark::State& state, bool keepPictures) {
    engine::Log::SetConsoleEnabled(false);
    const int W = 1080, H = 1920;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    const fs::path dir = fs::temp_directory_path() / ("qm-bench-swframe-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        sdl::SdlRenderer renderer(sw);
        renderer.SetOutputSurface(surface);
        renderer.keepPictures = keepPictures;
        auto device = std::make_shared<headless::HeadlessDevice>();
        engine::Engine engine(engine::EngineOptions{dir.string(), device});
        engine::Screen::SetSize({static_cast<float>(W), static_cast<float>(H)});
        runner::InstallGame(engine, runner::GameSetupOptions{&renderer, nullptr, runner::AdsMode::None, false, "", nullptr});
        engine.scenes().LoadScene("Splash");
        for (int i = 0; i < 3600 && !MainMenuShown(); ++i) engine.Step(1.0f / 60);
        const int level = MainMenuShown() ? FiveTowerLevel() : 0;
        if (!MainMenuShown()) {
            state.SkipWithError("the main menu did not show");
        } else if (level <= 0 || !StartLevel(engine, level)) {
            state.SkipWithError("no level of five towers could be started");
        } else {
            state.SetLabel("level " + std::to_string(level));
            std::vector<double> ms;
            for (auto _ : state) {
                const double t0 = ThreadCpuMs();
                engine.Step(1.0f / 60);
                SDL_RenderPresent(sw);
                ms.push_back(ThreadCpuMs() - t0);
            }
            std::sort(ms.begin(), ms.end());
            if (const char* shot = std::getenv("QM_BENCH_SHOT")) sdl::PngWriter::Write(shot, static_cast<uint8_t*>(surface->pixels), W, H);
            if (!ms.empty()) {
                state.counters["median_ms"] = ms[ms.size() / 2];
                state.counters["worst_ms"] = ms.back();
                state.counters["kept_shown"] = renderer.lastFrame().pictures;
                state.counters["triangles"] = renderer.lastFrame().triangles;
            }
        }
        engine.SendApplicationQuit();
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
    fs::remove_all(dir);
    engine::Log::SetConsoleEnabled(true);
}

void BM_SoftwareGameFrame_FiveTowerLevel(benchmark::State& state) { Run(state, true); }
// The same with every sprite drawn shape by shape each frame.
void BM_SoftwareGameFrame_FiveTowerLevelDrawnAfresh(benchmark::State& state) { Run(state, false); }
}  // namespace

BENCHMARK(BM_SoftwareGameFrame_FiveTowerLevel)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SoftwareGameFrame_FiveTowerLevelDrawnAfresh)->Unit(benchmark::kMillisecond)->Iterations(300);
