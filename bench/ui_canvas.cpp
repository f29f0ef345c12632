// A menu-sized interface: the cost of one frame's layout, one pointer hit and one draw.
#include <benchmark/benchmark.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"

namespace {

// The engine is a member so that it is already current when the constructor body creates the
// objects, and it stays alive for as long as canvas, a plain pointer, is used.
struct Menu {
    engine::Engine engine{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    engine::Canvas* canvas = nullptr;
    headless::RecordingRenderer renderer;

    // panels x rows buttons, each with a label: about 4 objects per button.
    explicit Menu(int panels) {
        engine::ui::Builder b;
        engine::GameObject* root = b.Canvas("Canvas");
        canvas = root->GetComponent<engine::Canvas>();
        for (int p = 0; p < panels; ++p) {
            engine::ui::Node panel = b.Panel("Panel", root);
            for (int i = 0; i < 10; ++i) {
                // Rows are 120 high and 180 apart, which leaves 60 between them: i = 0 sits at 900
                // and i = 9 at -720. The positions repeat in each panel, so 10 panels give 100
                // buttons.
                engine::ui::Node btn = b.Button("Btn", panel, "BUTTON", [] {}).Size(400, 120).Pos(0, 900.0f - 180 * i);
                b.Image("Icon", btn).Size(80, 80).Pos(-140, 0);
            }
        }
    }
};

void BM_CanvasLayout(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    // The menu is built before the loop, so only the layout pass is timed.
    for (auto _ : state) m.canvas->ForceUpdateCanvas();
}
BENCHMARK(BM_CanvasLayout)->Arg(1)->Arg(10);

void BM_CanvasRaycast(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::GameObject* hit = nullptr;
        // DoNotOptimize keeps the compiler from dropping a result nobody reads.
        benchmark::DoNotOptimize(m.canvas->Raycast({540, 960}, &hit));
    }
}
BENCHMARK(BM_CanvasRaycast)->Arg(1)->Arg(10);

void BM_CanvasDraw(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Beginning and ending the frame is inside the timed loop, so it counts towards the draw.
        m.renderer.BeginFrame({0, 0, 0, 1});
        m.canvas->DrawOverlay(m.renderer);
        m.renderer.EndFrame();
    }
}
BENCHMARK(BM_CanvasDraw)->Arg(1)->Arg(10);

}  // namespace
