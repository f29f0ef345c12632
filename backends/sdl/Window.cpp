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

// Owns the SDL objects of one run and releases them in the right order.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<SdlAudio> audio;
    ~SdlSession() {
        if (audio) audio->Shutdown();
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
};
}  // namespace

int RunWindowed(engine::Engine& engine, const WindowOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    const int shotFrames = std::max(options.screenshotFrames, 1);

    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SayNoDisplay(SDL_GetError());
        return 2;
    }
    SdlSession s;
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
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        SayNoDisplay(SDL_GetError());
        return 2;
    }
    SDL_SetWindowMinimumSize(s.window, 180, 320);

    Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    const bool vsync = options.vsync && !screenshot;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    s.sdlRenderer = SDL_CreateRenderer(s.window, -1, flags);
    if (!s.sdlRenderer && !options.software) {
        engine::Log::Warningf("window: no accelerated renderer ({}); using the software one", SDL_GetError());
        s.sdlRenderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!s.sdlRenderer) {
        engine::Log::Errorf("window: no renderer can be created: {}", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.sdlRenderer, &info) == 0) engine::Log::Infof("window: rendering with '{}'", info.name);
    s.renderer = std::make_unique<SdlRenderer>(s.sdlRenderer);

    auto refreshViewport = [&] {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(s.sdlRenderer, &ow, &oh);
        s.renderer->SetViewport(Letterbox::Fit(ow, oh, options.aspect));
    };
    refreshViewport();

    s.audio = std::make_shared<SdlAudio>();
    s.audio->Open();
    engine.SetService<engine::AudioOutput>(s.audio);

    if (options.setup) options.setup(engine, *s.renderer);

    auto* overlayObject = engine::GameObject::Create("FrameTimeOverlay");
    engine::GameObject::DontDestroyOnLoad(overlayObject);
    engine::Handle<FrameTimeOverlay> overlay = overlayObject->AddComponent<FrameTimeOverlay>();
    overlay->visible = options.showFrameTimes;

    engine::Input* input = engine.GetSystem<engine::Input>();
    WindowEvents::Sink sink;
    if (input) {
        sink.pointerDown = [input](engine::Vec2 p, int id) { input->FeedPointerDown(p, id); };
        sink.pointerMove = [input](engine::Vec2 p, int id) { input->FeedPointerMove(p, id); };
        sink.pointerUp = [input](engine::Vec2 p, int id) { input->FeedPointerUp(p, id); };
    }
    sink.pause = [&engine, audio = s.audio](bool on) {
        audio->SetAllPaused(on);
        engine.SendApplicationPause(on);
    };
    sink.quit = [&engine] { engine.SendApplicationQuit(); };
    sink.toggleOverlay = [overlay] {
        if (auto* o = overlay.Get()) o->visible = !o->visible;
    };
    WindowEvents events(std::move(sink), [&](engine::Vec2 p) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(s.window, &ww, &wh);
        SDL_GetRendererOutputSize(s.sdlRenderer, &ow, &oh);
        return Letterbox::WindowToViewport(p, ww, wh, ow, oh, s.renderer->viewport());
    });
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(s.window, &ww, &wh);
        events.SetWindowSize(ww, wh);
    }

    int status = 0;
    int frames = 0;
    double last = Now();
    bool running = true;
    while (running) {
        const double frameStart = Now();
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) running = events.Handle(e);
        if (!running) break;
        if (events.backgrounded() && !screenshot) {
            // Away from the screen the game does not run, as on a phone; wait for the return.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Now();
            continue;
        }
        refreshViewport();

        float dt = screenshot ? 1.0f / 60.0f : static_cast<float>(std::min(frameStart - last, static_cast<double>(options.maxDeltaTime)));
        last = frameStart;
        const long long renderedBefore = s.renderer->framesRendered();
        const double t0 = Now();
        engine.Step(dt);
        const double stepSeconds = Now() - t0;
        if (s.renderer->framesRendered() == renderedBefore) {
            // No render system drew this frame: show an empty screen rather than garbage.
            s.renderer->BeginFrame(engine::Color(0, 0, 0, 1));
            s.renderer->EndFrame();
        }
        ++frames;

        if (screenshot && frames >= shotFrames) {
            std::vector<uint8_t> rgba;
            int pw = 0, ph = 0;
            std::string err;
            if (!s.renderer->ReadPixels(rgba, pw, ph)) {
                status = 1;
            } else if (!PngWriter::Write(options.screenshotPath, rgba.data(), pw, ph, &err)) {
                engine::Log::Errorf("screenshot: cannot write '{}': {}", options.screenshotPath, err);
                status = 1;
            } else {
                engine::Log::Infof("screenshot: wrote {} ({} x {}) after {} frames", options.screenshotPath, pw, ph, frames);
            }
            engine.SendApplicationQuit();
            break;
        }
        SDL_RenderPresent(s.sdlRenderer);

        const double render = s.renderer->lastRenderSeconds();
        if (auto* o = overlay.Get()) o->AddFrame(Now() - frameStart, std::max(0.0, stepSeconds - render), render);

        if (engine.quitRequested()) {
            engine.SendApplicationQuit();
            break;
        }
        if (!screenshot) {
            int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
            SleepUntil(frameStart + 1.0 / fps);
        }
    }
    return status;
}

void ShowStartupError(const std::string& title, const std::string& message) {
    std::fprintf(stderr, "quillmarch: %s\n", message.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        SDL_Quit();
    }
}

}  // namespace sdl
