#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "backends/sdl/Window.h"

namespace engine {
class Engine;
}

namespace web {

// The game in a browser page: the SDL window on the page's canvas, driven one frame per
// animation frame by the browser (emscripten_set_main_loop; the page owns the loop, nothing
// blocks). Around each frame it keeps the page's facts in the engine: the safe area from the
// CSS insets at the device's pixel ratio, the tab going to the background as the game's pause
// (and back as resume), and the data folder (IndexedDB under /data) written out after every
// frame that wrote the store and whenever the page is hidden or left. Main thread only.
class PageHost {
public:
    // The folder the page mounts on IndexedDB before main runs (see the page's shell).
    static constexpr const char* kDataDir = "/data";

    // Opens the window on the canvas with options; 0 on success, else the window's status.
    int Open(engine::Engine& engine, sdl::WindowOptions options);
    // Hands the loop to the browser; returns at once, the page keeps running.
    void Run();

    // The page was hidden or shown (visibilitychange, pagehide, pageshow).
    void SetHidden(bool hidden);
    // Milliseconds of the main thread's work in each of the last frames (events, the engine's
    // step, drawing), oldest first; what the performance figures are made of.
    std::vector<float> FrameMilliseconds() const;
    // For the same frames, the share of the picture each one drew: 0 when nothing on screen
    // changed (nothing drawn), 1 when drawn whole, else the changed areas' share of the screen.
    std::vector<float> FrameDrawnShares() const;
    // Called after each frame the page ran, for what watches the game from outside it (the
    // page's probe for the tests and figures).
    void SetFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    static void FrameThunk(void* self);
    void Frame();
    void RefreshSafeArea();
    // The current picture drawn again whole, without a step (asked for by the page).
    void RedrawWhole();
    void SaveData();
    float DrawnShare() const;
    std::vector<float> InOrder(const std::vector<float>& ring) const;

    engine::Engine* engine_ = nullptr;
    sdl::Window window_;
    std::function<void()> observer_;
    size_t storeWrites_ = 0;
    bool hidden_ = false;
    std::vector<float> frameMs_;  // a ring of kFrameHistory
    std::vector<float> frameDrawn_;  // the same ring's drawn shares
    size_t frameNext_ = 0;
    static constexpr size_t kFrameHistory = 1200;
};

}  // namespace web
