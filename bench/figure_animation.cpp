// 200 figures animated per frame: the figure system's share of a frame, events included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/figure/FigureSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// The figures and the engine they live in. The engine is the first member, so it exists before the
// constructor creates objects and outlives the list of plain pointers. The event handlers hold
// this, so a scene has to stay where it was built.
struct Scene200 {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    std::vector<Figure*> figures;
    long events = 0;

    explicit Scene200(int count) {
        InstallFigureSystem(engine);
        const char* names[] = {"hero_axe", "hero_gun", "enemy_orc", "enemy_slime", "enemy_demon", "treasure"};
        // Paired with names by index: figure 7 takes entry 1 of both, hero_gun with combo3. Being
        // static, the array can be used by the completion handlers without a capture, after the
        // constructor has returned.
        static const char* const anims[] = {"attack3", "combo3", "atk", "idle", "hit", "open"};
        for (int i = 0; i < count; ++i) {
            FigureData* d = FigureLibrary::Get(names[i % 6]);
            // A figure without data is left out, so the list can be shorter than count; the
            // "figures" counter shows how many really ran.
            if (!d) continue;
            auto* f = GameObject::Create("f" + std::to_string(i))->AddComponent<Figure>();
            f->SetData(d);
            f->Initialize(true);
            f->onEvent([this](const std::string&, const std::string&) { ++events; });
            // Starts the same animation again on completion, since it is set here without looping
            // and the figure would otherwise run out of work.
            f->onComplete([f, i](const std::string&) { f->state().SetAnimation(0, anims[i % 6], false); });
            f->state().SetAnimation(0, anims[i % 6], true);
            // Speeds run from 1.00 to 1.16 (figure 20 gets 1.03), so the figures drift apart
            // instead of completing together. The track needs its animation set first, as
            // GetCurrent(0) is used unchecked.
            f->state().GetCurrent(0)->timeScale = 1.0f + 0.01f * static_cast<float>(i % 17);
            figures.push_back(f);
        }
    }
};

void BM_Animate200Figures(benchmark::State& state) {
    Scene200 scene(200);
    auto* system = scene.engine.GetSystem<FigureSystem>();
    for (auto _ : state) system->Tick(1.0f / 60, 1.0f / 60);
    state.counters["figures"] = static_cast<double>(scene.figures.size());
    // Averaged over all iterations: 3000 events in 1500 iterations show as 2.
    state.counters["events/frame"] = benchmark::Counter(static_cast<double>(scene.events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Animate200Figures)->Unit(benchmark::kMicrosecond);

// Draws nothing and only adds up the points of polygons and polylines, which leaves the figures'
// own work to be timed.
class NullRenderer : public Renderer {
public:
    long points = 0;
    Vec2 ScreenSize() const override { return {1080, 1920}; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    void FillPolygon(std::span<const Vec2> p, Color) override { points += static_cast<long>(p.size()); }
    void StrokePolyline(std::span<const Vec2> p, float, Color, bool) override { points += static_cast<long>(p.size()); }
    void FillCircle(Vec2, float, Color) override {}
    void FillRect(const Rect&, Color) override {}
    void FillVerticalGradient(const Rect&, Color, Color) override {}
    void DrawText(const std::string&, Vec2, const TextStyle&) override {}
    Vec2 MeasureText(const std::string&, const TextStyle&) override { return {}; }
    void PushClip(const Rect&) override {}
    void PopClip() override {}
};

// Transforming every shape of 200 figures into screen space (the backend's own drawing excluded).
void BM_Draw200Figures(benchmark::State& state) {
    Scene200 scene(200);
    // One step of 0.3 s poses the figures; the loop never ticks, so every pass draws the same
    // pose.
    scene.engine.GetSystem<FigureSystem>()->Tick(0.3f, 0.3f);
    NullRenderer r;
    // 60 pixels per unit with y turned upwards and the origin at the middle of the 1080x1920
    // screen: (1, 2) lands on (600, 840).
    RenderContext ctx{r, Affine{60, 0, 0, -60, 540, 960}, 1};
    for (auto _ : state)
        for (Figure* f : scene.figures) f->Draw(ctx);
    state.counters["points/frame"] = benchmark::Counter(static_cast<double>(r.points) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Draw200Figures)->Unit(benchmark::kMicrosecond);

}  // namespace
