// The drawing a level waiting for a drag does in most frames: the hero and a monster playing their
// idle animations, drawn on the software canvas at the size a 1080 x 1920 window shows them. Only
// the figures' own shapes are drawn (into a surface just larger than the two), so the figure is
// the canvas's cost and not the clear or the backdrop. Reported per frame: CPU time of drawing
// (the animation's step excluded) as median and worst, in microseconds, and the pieces drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/Engine.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/figure/FigureSystem.h"
#include "engine/scene/GameObject.h"

namespace {
using namespace engine;

double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_SoftwareFigures_Idle(benchmark::State& state) {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    InstallFigureSystem(engine);
    std::vector<Figure*> figures;
    for (const char* name : {"hero_none", "enemy_cyclops"}) {
        FigureData* d = FigureLibrary::Get(name);
        if (!d) continue;
        auto* f = GameObject::Create(name)->AddComponent<Figure>();
        f->SetData(d);
        f->Initialize(true);
        f->state().SetAnimation(0, "idle", true);
        figures.push_back(f);
    }
    if (figures.size() != 2) {
        state.SkipWithError("the figures were not found");
        return;
    }
    const int W = 320, H = 200;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SdlRenderer r(sw);
        r.SetOutputSurface(surface);
        auto* system = engine.GetSystem<FigureSystem>();
        // World units to pixels as the level's camera shows them at 1080 x 1920 (a figure about
        // 140 pixels tall), the two side by side with their feet on one floor.
        const float scale = 60;
        const Affine views[2] = {Affine{scale, 0, 0, -scale, 90, 185}, Affine{-scale, 0, 0, -scale, 230, 185}};
        auto frame = [&] {
            r.BeginFrame(Color(0.3f, 0.28f, 0.36f, 1));
            for (size_t i = 0; i < figures.size(); ++i) {
                RenderContext ctx{r, views[i], 1};
                figures[i]->Draw(ctx);
            }
            r.EndFrame();
        };
        for (int i = 0; i < 30; ++i) {
            system->Tick(1.0f / 60, 1.0f / 60);
            frame();
        }
        std::vector<double> us;
        for (auto _ : state) {
            system->Tick(1.0f / 60, 1.0f / 60);
            const double t0 = ThreadCpuUs();
            frame();
            us.push_back(ThreadCpuUs() - t0);
        }
        std::sort(us.begin(), us.end());
        if (const char* shot = std::getenv("QM_BENCH_SHOT")) sdl::PngWriter::Write(shot, static_cast<uint8_t*>(surface->pixels), W, H);
        if (!us.empty()) {
            state.counters["median_us"] = us[us.size() / 2];
            state.counters["worst_us"] = us.back();
            state.counters["pieces"] = r.lastFrame().pieces;
            state.counters["triangles"] = r.lastFrame().triangles;
        }
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
}
}  // namespace

// 96 frames: a whole breath of the hero's idle loop (1.6 s).
BENCHMARK(BM_SoftwareFigures_Idle)->Unit(benchmark::kMicrosecond)->Iterations(96)->Repetitions(5)->ReportAggregatesOnly(true);
