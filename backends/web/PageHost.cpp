#include "backends/web/PageHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace web {

namespace {
// The insets the page reports (CSS env(safe-area-inset-*) in device pixels), into out[4]:
// top, right, bottom, left. They change only with the viewport (a turn of the phone, a resize),
// so they are read then, not every frame: reading the computed style makes the browser bring
// its styles up to date, at a cost to each frame.
EM_JS(void, ReadSafeInsets, (float* out), {
    if (!Module.qmSafeInsets) {
        var read = function() {
            var el = document.getElementById('safe-area');
            var r = window.devicePixelRatio || 1;
            var v = [0, 0, 0, 0];
            if (el) {
                var s = getComputedStyle(el);
                v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function(x) { return (parseFloat(x) || 0) * r; });
            }
            Module.qmSafeInsets = v;
        };
        read();
        window.addEventListener('resize', read);
        window.addEventListener('orientationchange', read);
    }
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = Module.qmSafeInsets[i];
});

// Writes the data folder to IndexedDB; a write already under way is followed by one more, so
// the last change is never left behind.
EM_JS(void, SyncDataFolder, (), {
    if (typeof Module.qmSyncData === 'function') Module.qmSyncData();
});

// The page's WebGL context keeps its drawing buffer from one frame to the next (the shell asks
// for it before the program starts).
EM_JS(int, CanvasKeepsFrame, (), {
    var ctx = typeof GLctx != 'undefined' ? GLctx : null;
    var a = ctx && ctx.getContextAttributes ? ctx.getContextAttributes() : null;
    return a && a.preserveDrawingBuffer ? 1 : 0;
});

// The page's WebGL context is multisampled (the shell asks for antialiasing too).
EM_JS(int, CanvasMultisampled, (), {
    var ctx = typeof GLctx != 'undefined' ? GLctx : null;
    var a = ctx && ctx.getContextAttributes ? ctx.getContextAttributes() : null;
    if (!a || !a.antialias) return 0;
    // SAMPLES describes the bound framebuffer: the canvas's own while the window opens, and then
    // it is read; with one of SDL's textures bound instead, the attribute granted is the answer.
    return ctx.getParameter(ctx.FRAMEBUFFER_BINDING) !== null || ctx.getParameter(ctx.SAMPLES) > 0 ? 1 : 0;
});

// The page asked (Module.qmRedrawWhole) for the picture on screen to be drawn again whole, with
// no step between: a partial frame must leave the canvas as a whole one would (the browser
// tests compare the two). The request is taken once.
EM_JS(int, TakeWholeRedrawRequest, (), {
    if (!Module.qmRedrawWhole) return 0;
    Module.qmRedrawWhole = false;
    return 1;
});

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<PageHost*>(self)->SetHidden(e->hidden != 0);
    return EM_FALSE;
}
}  // namespace

int PageHost::Open(engine::Engine& engine, sdl::WindowOptions options) {
    engine_ = &engine;
    options.setup = [setup = std::move(options.setup), overlay = options.showFrameTimes](engine::Engine& eng,
                                                                                        engine::Renderer& renderer) {
        if (auto* r = dynamic_cast<sdl::SdlRenderer*>(&renderer)) {
            r->timeFrames = overlay;
            r->outputKeepsFrame = !r->usesCanvas() && CanvasKeepsFrame() != 0;
            if (!r->outputKeepsFrame)
                engine::Log::Warning(
                    "page: the canvas does not keep its picture; frames are drawn into a kept texture");
            r->outputMultisampled = r->outputKeepsFrame && CanvasMultisampled() != 0;
            if (r->outputKeepsFrame && !r->outputMultisampled)
                engine::Log::Warning("page: the canvas is not multisampled; shapes keep their feathered edges");
        }
        if (setup) setup(eng, renderer);
    };
    if (int failed = window_.Open(engine, options)) return failed;
    storeWrites_ = engine.store().writes();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    return 0;
}

void PageHost::Run() { emscripten_set_main_loop_arg(FrameThunk, this, 0, EM_FALSE); }

void PageHost::FrameThunk(void* self) { static_cast<PageHost*>(self)->Frame(); }

void PageHost::Frame() {
    if (hidden_) return;
    if (TakeWholeRedrawRequest()) {
        RedrawWhole();
        return;
    }
    RefreshSafeArea();
    const double start = emscripten_get_now();
    const bool running = window_.Frame();
    const auto ms = static_cast<float>(emscripten_get_now() - start);
    const float drawn = DrawnShare();
    if (frameMs_.size() < kFrameHistory) {
        frameMs_.push_back(ms);
        frameDrawn_.push_back(drawn);
    } else {
        frameMs_[frameNext_] = ms;
        frameDrawn_[frameNext_] = drawn;
    }
    frameNext_ = (frameNext_ + 1) % kFrameHistory;
    if (!running) {
        emscripten_cancel_main_loop();
        window_.Close();
        SaveData();
        return;
    }
    if (engine_->store().writes() != storeWrites_) SaveData();
    if (observer_) observer_();
}

std::vector<float> PageHost::InOrder(const std::vector<float>& ring) const {
    if (ring.size() < kFrameHistory) return ring;
    std::vector<float> out(ring.begin() + static_cast<long>(frameNext_), ring.end());
    out.insert(out.end(), ring.begin(), ring.begin() + static_cast<long>(frameNext_));
    return out;
}

std::vector<float> PageHost::FrameMilliseconds() const { return InOrder(frameMs_); }
std::vector<float> PageHost::FrameDrawnShares() const { return InOrder(frameDrawn_); }

float PageHost::DrawnShare() const {
    if (!window_.lastFrameDrawn()) return 0;
    auto* rs = engine_->GetSystem<engine::RenderSystem>();
    const float screen =
        static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
    if (!rs || rs->lastChangedAreas().empty() || screen <= 0) return 1;
    float area = 0;
    for (const engine::Rect& r : rs->lastChangedAreas()) area += r.w * r.h;
    return std::min(1.0f, area / screen);
}

void PageHost::RedrawWhole() {
    auto* rs = engine_->GetSystem<engine::RenderSystem>();
    auto* r = rs ? dynamic_cast<sdl::SdlRenderer*>(rs->renderer()) : nullptr;
    if (!r) return;
    rs->Invalidate();
    rs->Render();
    SDL_RenderPresent(r->sdlRenderer());
}

void PageHost::RefreshSafeArea() {
    float inset[4];
    ReadSafeInsets(inset);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Origin at the bottom left, as a phone reports it.
    engine::Screen::SetSafeArea(engine::Rect{inset[3], inset[2], w - inset[1] - inset[3], h - inset[0] - inset[2]});
}

void PageHost::SetHidden(bool hidden) {
    if (hidden == hidden_ || !engine_) return;
    hidden_ = hidden;
    // The browser stops animation frames in a hidden tab, so the pause cannot wait for one.
    if (auto* audio = dynamic_cast<sdl::SdlAudio*>(engine_->GetService<engine::AudioOutput>())) audio->SetAllPaused(hidden);
    engine_->SendApplicationPause(hidden);
    if (hidden) SaveData();
}

void PageHost::SaveData() {
    engine_->store().Flush();
    storeWrites_ = engine_->store().writes();
    SyncDataFolder();
}

}  // namespace web
