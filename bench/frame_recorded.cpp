#include <benchmark/benchmark.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <filesystem>
#include <memory>
#include <string>

#include "app/runner/GameSetup.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/UIController.h"
#include "bench/MainMenuShown.h"

namespace {

namespace fs = std::filesystem;

// An output that keeps its last frame and whose calls cost nothing, the areas joined into one
// as the browser's are: what is left of a frame is the game's step, recording its calls,
// comparing them with the last frame's and handing the changed area's calls on.
class KeptOutput : public engine::Renderer {
public:
    engine::Vec2 ScreenSize() const override { return {1080, 1920}; }
    void BeginFrame(engine::Color) override {}
    bool BeginPartialFrame(engine::Color, std::span<const engine::Rect>, bool) override { return true; }
    void JoinAreas(std::vector<engine::Rect>& areas) const override {
        engine::Rect all = areas.front();
        for (const engine::Rect& r : areas) {
            const float x1 = std::max(all.x + all.w, r.x + r.w), y1 = std::max(all.y + all.h, r.y + r.h);
            all.x = std::min(all.x, r.x);
            all.y = std::min(all.y, r.y);
            all.w = x1 - all.x;
            all.h = y1 - all.y;
        }
        areas.assign(1, all);
    }
    void EndFrame() override {}
    void FillPolygon(std::span<const engine::Vec2> p, engine::Color) override { sink_ += p.size(); }
    void StrokePolyline(std::span<const engine::Vec2> p, float, engine::Color, bool) override { sink_ += p.size(); }
    void FillCircle(engine::Vec2, float, engine::Color) override { ++sink_; }
    void FillRect(const engine::Rect&, engine::Color) override { ++sink_; }
    void FillVerticalGradient(const engine::Rect&, engine::Color, engine::Color) override { ++sink_; }
    void DrawText(const std::string& s, engine::Vec2, const engine::TextStyle&) override { sink_ += s.size(); }
    engine::Vec2 MeasureText(const std::string& s, const engine::TextStyle& style) override {
        return {0.55f * style.size * static_cast<float>(s.size()), style.size};
    }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
    // Kept as the real outputs keep them: a picture seen before costs no painting.
    void DrawPicture(uint64_t key, const engine::Affine&, engine::Color, const Painter&) override { sink_ += key & 1; }
    size_t sink() const { return sink_; }

private:
    size_t sink_ = 0;
};

// One frame of the level waiting for the drag, recorded and compared with the last as the
// window and the browser draw it (only the changed areas handed to the output).
void BM_RecordedFrame_LevelWaitingForDrag(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("qm-bench-recorded-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        KeptOutput out;
        auto device = std::make_shared<headless::HeadlessDevice>();
        engine::Engine engine(engine::EngineOptions{dir.string(), device});
        engine::Screen::SetSize({1080, 1920});
        runner::InstallGame(engine, runner::GameSetupOptions{&out, nullptr, runner::AdsMode::None, false, "", nullptr});
        engine.GetSystem<engine::RenderSystem>()->SetRedrawOnlyChanges(true);
        engine.scenes().LoadScene("Splash");
        for (int i = 0; i < 3600 && !MainMenuShown(); ++i) engine.Step(1.0f / 60);
        if (!MainMenuShown()) {
            state.SkipWithError("the main menu did not show");
        } else {
            UIController::Instance()->OnPlay();
            for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // past the menu's closing
            auto* render = engine.GetSystem<engine::RenderSystem>();
            double drawn = 0, copied = 0, frames = 0;
            // Under callgrind (--collect-atstart=yes) each run's frames are dumped apart from the
            // start-up: the instructions of a frame, which the machine's load does not change.
            CALLGRIND_ZERO_STATS;
            for (auto _ : state) {
                engine.Step(1.0f / 60);
                drawn += render->worldDrawnLastFrame();
                copied += render->worldCopiedLastFrame();
                ++frames;
            }
            CALLGRIND_DUMP_STATS_AT("frames");
            benchmark::DoNotOptimize(out.sink());
            state.counters["drawables"] = drawn / frames;
            state.counters["copied"] = copied / frames;
        }
        engine.SendApplicationQuit();
    }
    fs::remove_all(dir);
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_RecordedFrame_LevelWaitingForDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
