#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Offscreen.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr int kShapes = 12;
constexpr int kClipFirst = 6, kClipLast = 8;  // shapes drawn inside a clip of their own

// A sky (translucent at the bottom, over the camera's clear) and translucent shapes overlapping one another in the order of their numbers, so that
// a shape drawn over the wrong picture below it shows; a few of them inside a clip.
class Shapes : public engine::ComponentOf<Shapes, engine::Drawable> {
public:
    Vec2 moved[kShapes] = {};
    Color top{0.3f, 0.5f, 0.9f, 1};

    void Draw(engine::RenderContext& ctx) override {
        engine::Renderer& r = ctx.renderer;
        const Vec2 screen = r.ScreenSize();
        r.FillVerticalGradient({0, 0, screen.x, screen.y}, top, {0.9f, 0.8f, 0.6f, 0.7f});
        for (int i = 0; i < kShapes; ++i) {
            if (i == kClipFirst) r.PushClip({40, 200, 220, 200});
            const Vec2 p = Vec2{30.0f + 22.0f * static_cast<float>(i), 60.0f + 38.0f * static_cast<float>(i)} + moved[i];
            const Color c{0.2f + 0.06f * static_cast<float>(i), 0.9f - 0.07f * static_cast<float>(i), 0.4f, 0.55f};
            switch (i % 3) {
                case 0: r.FillRect({p.x, p.y, 120, 70}, c); break;
                case 1: r.FillCircle(p + Vec2{50, 30}, 45, c); break;
                default: {
                    const Vec2 tri[3] = {p, p + Vec2{140, 20}, p + Vec2{40, 90}};
                    r.FillPolygon(tri, c);
                }
            }
            if (i == kClipLast) r.PopClip();
        }
    }
};

// The interface's layer over the world: a translucent panel that opens and moves.
class Panel : public engine::ComponentOf<Panel, engine::OverlayLayer> {
public:
    bool open = false;
    float x = 60;
    void DrawOverlay(engine::Renderer& r) override {
        if (!open) return;
        r.FillRect({x, 380, 180, 120}, {0.1f, 0.1f, 0.2f, 0.6f});
        r.FillCircle({x + 90, 440}, 30, {1, 0.8f, 0.2f, 0.8f});
    }
};

// One frame's change: a shape moved by a few pixels and a part of one, the sky's colour, the
// screen's size, the panel.
struct Step {
    enum Kind { Move, Sky, Resize, PanelOpen, PanelMove } kind;
    int shape = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

Step Move(int shape) { return {Step::Move, shape}; }

// A frame that starts its areas from the under picture must show exactly what a frame drawn
// whole shows, however the first changed call moves from one frame to the next.
TEST(UnderPicture, PartialFramesShowWhatWholeFramesShow) {
    const std::vector<Case> cases = {
        {"the first change in the same place", {Move(9), Move(9), Move(9), Move(9), Move(9)}},
        {"the first change later", {Move(4), Move(4), Move(4), Move(9), Move(9), Move(10), Move(10)}},
        {"the first change earlier", {Move(10), Move(10), Move(10), Move(3), Move(10), Move(3), Move(2), Move(10), Move(10)}},
        {"a change earlier over another place", {Move(9), Move(9), Move(9), Move(1), Move(9), Move(9)}},
        {"a resize between", {Move(9), Move(9), Move(9), {Step::Resize}, Move(9), Move(9), Move(9), Move(9)}},
        {"a whole redraw between", {Move(9), Move(9), Move(9), {Step::Sky}, Move(9), Move(9), Move(9)}},
        {"the interface's panel", {Move(9), Move(9), Move(9), {Step::PanelOpen}, Move(9), {Step::PanelMove},
                                   {Step::PanelMove}, Move(9), Move(9)}},
        {"shapes inside a clip", {Move(7), Move(7), Move(7), Move(2), Move(7), Move(8), Move(8), Move(6), Move(6)}},
    };
    // Each case on its own: one that fails leaves the others to run.
    auto run = [](const Case& tc) {
        Offscreen partialOut(360, 640), wholeOut(360, 640);
        partialOut.r->SetOutputSurface(partialOut.surface);  // the canvas keeps its pixels between frames
        partialOut.r->keepPictures = wholeOut.r->keepPictures = false;
        engine::Engine eng{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
        engine::InstallDefaultSystems(eng, nullptr);
        engine::RenderSystem partial(partialOut.r.get()), whole(wholeOut.r.get());
        partial.SetRedrawOnlyChanges(true);
        engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
        auto* shapes = engine::GameObject::Create("shapes")->AddComponent<Shapes>();
        auto* panel = engine::GameObject::Create("panel")->AddComponent<Panel>();

        size_t under = 0;  // frames whose areas started from the under picture
        for (size_t f = 0; f < tc.steps.size() + 2; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            if (f >= 2) {  // two still frames first
                const Step& s = tc.steps[f - 2];
                const float k = static_cast<float>(f);
                switch (s.kind) {
                    case Step::Move: shapes->moved[s.shape] += Vec2{3.7f, 2.45f + 0.01f * k}; break;
                    case Step::Sky: shapes->top.g += 0.1f; break;
                    case Step::Resize:
                        partialOut.r->SetViewport({0, 0, 330, 600});
                        wholeOut.r->SetViewport({0, 0, 330, 600});
                        break;
                    case Step::PanelOpen: panel->open = true; break;
                    case Step::PanelMove: panel->x += 1.6f; break;
                }
            }
            partial.Render();
            whole.Render();
            if (f >= 2) {
                ASSERT_FALSE(partial.lastFrameUnchanged());
            }
            if (partial.lastCallsUnder() > 0) ++under;
            std::vector<uint8_t> a, b;
            int aw = 0, ah = 0, bw = 0, bh = 0;
            ASSERT_TRUE(partialOut.r->ReadPixels(a, aw, ah) && wholeOut.r->ReadPixels(b, bw, bh));
            ASSERT_EQ(aw, bw);
            ASSERT_EQ(ah, bh);
            ASSERT_EQ(a.size(), b.size());
            int worst = 0;
            size_t at = 0;
            for (size_t i = 0; i + 3 < a.size(); i += 4) {
                const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                if (d > worst) worst = d, at = i / 4;
            }
            ASSERT_EQ(worst, 0) << "pixel (" << at % static_cast<size_t>(aw) << ", " << at / static_cast<size_t>(aw)
                                << ") differs";
        }
        // Otherwise the case says nothing about the under picture.
        EXPECT_GE(under, 2u);
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        run(tc);
    }
}

}  // namespace
