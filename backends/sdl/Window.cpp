#include "backends/sdl/Window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "backends/sdl/FramePacer.h"
#include "backends/sdl/FrameTimeOverlay.h"
#include "backends/sdl/Letterbox.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/WindowEvents.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace sdl {

namespace {
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The processor time of the whole process so far (every thread), in seconds.
double ProcessCpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The window's picture may be gone or stale: it was uncovered, resized or shown again.
bool LosesPicture(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return true;
        default: return false;
    }
}

void SayNoDisplay(const char* why) {
    std::fprintf(stderr,
                 "quillmarch: no display is available (%s); run 'quillmarch --headless' to play without a window\n",
                 why);
}
}  // namespace

// Owns the SDL objects of one run and releases them in the right order.
struct Window::Session {
    WindowOptions options;
    bool screenshot = false;
    int shotFrames = 1;
    bool sdlUp = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<SdlAudio> audio;
    std::unique_ptr<WindowEvents> events;
    engine::Handle<FrameTimeOverlay> overlay;
    engine::RenderSystem* renderSystem = nullptr;
    int frames = 0;
    double last = 0;
    bool away = false;  // the last frame found the game in the background
    bool drawn = false;
    double lastStart = 0, lastCpu = 0;
    std::vector<std::pair<double, bool>> frameLog;
    // The overlay (once asked for) and the frame log want the frame's intervals and shares;
    // without them a frame reads the clock once, for its step. On the web each read is a call
    // into the page.
    bool timed = false;

    ~Session() {
        events.reset();
        if (audio) audio->Shutdown();
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        if (sdlUp) SDL_Quit();
    }

    void RefreshViewport() {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh);
        renderer->SetViewport(Letterbox::Fit(ow, oh, options.aspect));
    }
    // 0, or the exit status of a failed start.
    int CreateWindowAndRenderer();
    void Wire(engine::Engine& engine);
    // False when the picture could not be read or written.
    bool WriteScreenshot();
};

int Window::Session::CreateWindowAndRenderer() {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SayNoDisplay(SDL_GetError());
        return 2;
    }
    sdlUp = true;
    {
        // With no display SDL quietly falls back to an invisible "offscreen" video driver; a
        // player would see nothing. Only a screenshot run, or someone who asked for that driver,
        // goes on without a screen.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        bool requested = asked && driver && SDL_strcasecmp(asked, driver) == 0;
        if (invisible && !requested && !screenshot) {
            SayNoDisplay("no screen to show a window on");
            return 2;
        }
    }

    int w = options.width, h = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        Letterbox::FitWindow(options.width, options.height, usable.w, usable.h - 48, w, h);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        SayNoDisplay(SDL_GetError());
        return 2;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);

    // SDL would otherwise show a software renderer's window surface through an OpenGL texture
    // of its own, waking the GL driver (on a machine without a GPU, a whole software rasteriser)
    // for every frame; the window system's own framebuffer takes the pixels as they are.
    if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    const bool vsync = options.vsync && !screenshot;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdlRenderer = SDL_CreateRenderer(window, -1, flags);
    if (!sdlRenderer && !options.software) {
        engine::Log::Warningf("window: no accelerated renderer ({}); using the software one", SDL_GetError());
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!sdlRenderer) {
        engine::Log::Errorf("window: no renderer can be created: {}", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer, &info) == 0) engine::Log::Infof("window: rendering with '{}'", info.name);
    renderer = std::make_unique<SdlRenderer>(sdlRenderer);
    RefreshViewport();
    return 0;
}

void Window::Session::Wire(engine::Engine& engine) {
    auto* overlayObject = engine::GameObject::Create("FrameTimeOverlay");
    engine::GameObject::DontDestroyOnLoad(overlayObject);
    overlay = overlayObject->AddComponent<FrameTimeOverlay>();
    overlay->visible = options.showFrameTimes;
    timed = options.showFrameTimes || !options.frameLogPath.empty();

    engine::Input* input = engine.GetSystem<engine::Input>();
    WindowEvents::Sink sink;
    if (input) {
        sink.pointerDown = [input](engine::Vec2 p, int id) { input->FeedPointerDown(p, id); };
        sink.pointerMove = [input](engine::Vec2 p, int id) { input->FeedPointerMove(p, id); };
        sink.pointerUp = [input](engine::Vec2 p, int id) { input->FeedPointerUp(p, id); };
    }
    sink.pause = [&engine, a = audio](bool on) {
        a->SetAllPaused(on);
        engine.SendApplicationPause(on);
    };
    sink.quit = [&engine] { engine.SendApplicationQuit(); };
    sink.toggleOverlay = [this, o = overlay, r = renderer.get()] {
        if (auto* p = o.Get()) p->visible = !p->visible;
        timed = true;
        r->timeFrames = true;  // the overlay shows the renderer's share from now on
    };
    events = std::make_unique<WindowEvents>(std::move(sink), [this](engine::Vec2 p) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh);
        return Letterbox::WindowToViewport(p, ww, wh, ow, oh, renderer->viewport());
    });
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    events->SetWindowSize(ww, wh);

    // A screenshot reads the frame it just drew, so there every frame is drawn.
    renderSystem = engine.GetSystem<engine::RenderSystem>();
    if (renderSystem && renderSystem->renderer() == renderer.get()) renderSystem->SetRedrawOnlyChanges(!screenshot);
    else renderSystem = nullptr;
    renderer->keepFrame = renderSystem && !screenshot;
}

bool Window::Session::WriteScreenshot() {
    std::vector<uint8_t> rgba;
    int pw = 0, ph = 0;
    std::string err;
    if (!renderer->ReadPixels(rgba, pw, ph)) return false;
    if (!PngWriter::Write(options.screenshotPath, rgba.data(), pw, ph, &err)) {
        engine::Log::Errorf("screenshot: cannot write '{}': {}", options.screenshotPath, err);
        return false;
    }
    engine::Log::Infof("screenshot: wrote {} ({} x {}) after {} frames", options.screenshotPath, pw, ph, frames);
    return true;
}

Window::Window() = default;
Window::~Window() { Close(); }

int Window::Open(engine::Engine& engine, const WindowOptions& options) {
    Close();
    s_ = std::make_unique<Session>();
    s_->options = options;
    s_->screenshot = !options.screenshotPath.empty();
    s_->shotFrames = std::max(options.screenshotFrames, 1);
    if (int failed = s_->CreateWindowAndRenderer()) {
        s_.reset();
        return failed;
    }
    engine_ = &engine;
    status_ = 0;

    s_->audio = std::make_shared<SdlAudio>();
    s_->audio->Open();
    engine.SetService<engine::AudioOutput>(s_->audio);

    if (options.setup) options.setup(engine, *s_->renderer);
    s_->Wire(engine);
    s_->last = Now();
    return 0;
}

bool Window::backgrounded() const {
    if (!s_ || s_->screenshot) return false;
    return s_->events->backgrounded() || (SDL_GetWindowFlags(s_->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

bool Window::lastFrameDrawn() const { return s_ && s_->drawn; }

bool Window::Frame() {
    if (!s_) return false;
    Session& s = *s_;
    engine::Engine& engine = *engine_;
    const double frameStart = Now();
    const bool timed = s.timed;
    const double steadyStart = timed ? SteadyNow() : 0, cpuStart = timed ? ProcessCpu() : 0;
    s.drawn = false;
    SDL_Event e;
    bool running = true;
    while (running && SDL_PollEvent(&e)) {
        if (s.renderSystem && LosesPicture(e)) s.renderSystem->Invalidate();
        running = s.events->Handle(e);
    }
    if (!running) return false;
    if (backgrounded()) {
        // Away from the screen the game does not run, as on a phone.
        s.away = true;
        return true;
    }
    if (s.away) {
        s.away = false;
        s.last = frameStart;  // the time away is no game time
        if (s.renderSystem) s.renderSystem->Invalidate();
    }
    s.RefreshViewport();

    float dt = s.screenshot ? 1.0f / 60.0f
                            : static_cast<float>(std::min(frameStart - s.last, static_cast<double>(s.options.maxDeltaTime)));
    s.last = frameStart;
    const long long renderedBefore = s.renderer->framesRendered();
    if (s.options.beforeStep) s.options.beforeStep(engine);
    const double t0 = timed ? Now() : 0;
    engine.Step(dt);
    const double stepSeconds = timed ? Now() - t0 : 0;
    const bool unchanged = s.renderSystem && s.renderSystem->lastFrameUnchanged();
    if (s.renderer->framesRendered() == renderedBefore && !unchanged) {
        // No render system drew this frame: show an empty screen rather than garbage.
        s.renderer->BeginFrame(engine::Color(0, 0, 0, 1));
        s.renderer->EndFrame();
    }
    s.drawn = s.renderer->framesRendered() != renderedBefore;
    ++s.frames;

    if (s.screenshot && s.frames >= s.shotFrames) {
        if (!s.WriteScreenshot()) status_ = 1;
        engine.SendApplicationQuit();
        return false;
    }
    if (s.drawn && !s.renderer->PresentChangedAreas(s.window)) SDL_RenderPresent(s.sdlRenderer);

    if (!timed) {
        s.lastStart = 0;  // the first timed frame has no interval behind it
    } else {
        const double render = s.drawn ? s.renderer->lastRenderSeconds() : 0.0;
        if (auto* o = s.overlay.Get())
            o->AddFrame(s.lastStart > 0 ? steadyStart - s.lastStart : 0, s.lastStart > 0 ? cpuStart - s.lastCpu : 0,
                        std::max(0.0, stepSeconds - render), render, s.drawn);
        s.lastStart = steadyStart;
        s.lastCpu = cpuStart;
    }
    if (!s.options.frameLogPath.empty() && s.frameLog.size() < (1u << 22)) s.frameLog.emplace_back(steadyStart, s.drawn);

    if (engine.quitRequested()) {
        engine.SendApplicationQuit();
        return false;
    }
    return true;
}

int Window::Close() {
    if (!s_) return status_;
    if (!s_->options.frameLogPath.empty()) {
        if (std::FILE* f = std::fopen(s_->options.frameLogPath.c_str(), "w")) {
            for (const auto& [start, drawn] : s_->frameLog) std::fprintf(f, "%.6f %d\n", start, drawn ? 1 : 0);
            std::fclose(f);
        } else {
            engine::Log::Errorf("window: cannot write the frame log '{}'", s_->options.frameLogPath);
        }
    }
    s_.reset();
    engine_ = nullptr;
    return status_;
}

int RunWindowed(engine::Engine& engine, const WindowOptions& options) {
    Window window;
    if (int failed = window.Open(engine, options)) return failed;
    const bool paced = options.screenshotPath.empty();
    FramePacer pacer;
    for (;;) {
        if (!window.Frame()) break;
        if (window.backgrounded()) {
            SDL_WaitEventTimeout(nullptr, 250);
            pacer.Reset();
            continue;
        }
        if (paced) {
            int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
            pacer.Wait(1.0 / fps);
        }
    }
    return window.Close();
}

void ShowStartupError(const std::string& title, const std::string& message) {
    std::fprintf(stderr, "quillmarch: %s\n", message.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        SDL_Quit();
    }
}

}  // namespace sdl
