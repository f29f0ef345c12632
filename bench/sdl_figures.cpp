// The drawing a level waiting for a drag does in most frames: the hero and a monster playing their
// idle animations, drawn on the software canvas at the size a 1080 x 1920 window shows them (the
// argument 60, pixels a world unit) or a 540 x 960 one (30). Only
// the figures' own shapes are drawn (into a surface just larger than the two), so the figure is
// the canvas's cost and not the clear or the backdrop. Reported per frame: CPU time of drawing
// (the animation's step excluded) as median and worst, in microseconds, and the pieces drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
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
    // World units to pixels as the level's camera shows them (at 1080 x 1920 a figure about 140
    // pixels tall), the two side by side with their feet on one floor.
    const float scale = static_cast<float>(state.range(0)), k = scale / 60;
    const int W = static_cast<int>(320 * k), H = static_cast<int>(200 * k);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SdlRenderer r(sw);
        r.SetOutputSurface(surface);
        auto* system = engine.GetSystem<FigureSystem>();
        const Affine views[2] = {Affine{scale, 0, 0, -scale, 90 * k, 185 * k}, Affine{-scale, 0, 0, -scale, 230 * k, 185 * k}};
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
        // The last frame, to compare builds: QM_BENCH_SHOT's name with the scale before ".png".
        if (const char* shot = std::getenv("QM_BENCH_SHOT")) {
            std::string name = shot;
            const size_t dot = name.rfind(".png");
            name.insert(dot == std::string::npos ? name.size() : dot, "_" + std::to_string(state.range(0)));
            sdl::PngWriter::Write(name.c_str(), static_cast<uint8_t*>(surface->pixels), W, H);
        }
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
BENCHMARK(BM_SoftwareFigures_Idle)->Arg(60)->Arg(30)->Unit(benchmark::kMicrosecond)->Iterations(96)->Repetitions(5)->ReportAggregatesOnly(true);
