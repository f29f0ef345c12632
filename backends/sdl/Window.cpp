#include "backends/sdl/Window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "backends/sdl/FrameTimeOverlay.h"
#include "backends/sdl/Letterbox.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/WindowEvents.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace sdl {

namespace {
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SleepUntil(double deadline) {
    double left = deadline - Now();
    if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    while (Now() < deadline) {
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
    int frames = 0;
    double last = 0;
    bool away = false;  // the last frame found the game in the background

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
    sink.toggleOverlay = [o = overlay] {
        if (auto* p = o.Get()) p->visible = !p->visible;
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

bool Window::backgrounded() const { return s_ && s_->events->backgrounded() && !s_->screenshot; }

bool Window::Frame() {
    if (!s_) return false;
    Session& s = *s_;
    engine::Engine& engine = *engine_;
    const double frameStart = Now();
    SDL_Event e;
    bool running = true;
    while (running && SDL_PollEvent(&e)) running = s.events->Handle(e);
    if (!running) return false;
    if (backgrounded()) {
        // Away from the screen the game does not run, as on a phone.
        s.away = true;
        return true;
    }
    if (s.away) {
        s.away = false;
        s.last = frameStart;  // the time away is no game time
    }
    s.RefreshViewport();

    float dt = s.screenshot ? 1.0f / 60.0f
                            : static_cast<float>(std::min(frameStart - s.last, static_cast<double>(s.options.maxDeltaTime)));
    s.last = frameStart;
    const long long renderedBefore = s.renderer->framesRendered();
    const double t0 = Now();
    engine.Step(dt);
    const double stepSeconds = Now() - t0;
    if (s.renderer->framesRendered() == renderedBefore) {
        // No render system drew this frame: show an empty screen rather than garbage.
        s.renderer->BeginFrame(engine::Color(0, 0, 0, 1));
        s.renderer->EndFrame();
    }
    ++s.frames;

    if (s.screenshot && s.frames >= s.shotFrames) {
        if (!s.WriteScreenshot()) status_ = 1;
        engine.SendApplicationQuit();
        return false;
    }
    SDL_RenderPresent(s.sdlRenderer);

    const double render = s.renderer->lastRenderSeconds();
    if (auto* o = s.overlay.Get()) o->AddFrame(Now() - frameStart, std::max(0.0, stepSeconds - render), render);

    if (engine.quitRequested()) {
        engine.SendApplicationQuit();
        return false;
    }
    return true;
}

int Window::Close() {
    if (!s_) return status_;
    s_.reset();
    engine_ = nullptr;
    return status_;
}

int RunWindowed(engine::Engine& engine, const WindowOptions& options) {
    Window window;
    if (int failed = window.Open(engine, options)) return failed;
    const bool paced = options.screenshotPath.empty();
    for (;;) {
        const double frameStart = Now();
        if (!window.Frame()) break;
        if (window.backgrounded()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (paced) {
            int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
            SleepUntil(frameStart + 1.0 / fps);
        }
    }
    return window.Close();
}

}  // namespace sdl
