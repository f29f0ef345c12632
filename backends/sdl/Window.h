#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace sdl {

struct WindowOptions {
    std::string title = "Quillmarch";
    int width = 540;    // window size in points; shrunk to fit the display, aspect kept
    int height = 960;
    float aspect = 9.0f / 16.0f;  // the game's width / height; other window shapes letterbox
    bool vsync = true;
    bool software = false;        // force SDL's software renderer
    bool showFrameTimes = false;  // the F3 overlay, visible from the start
    float maxDeltaTime = 0.1f;    // a longer frame (a stall, a dragged window) counts as this long
    // Render this many frames with a fixed 1/60 s step, write the last one to screenshotPath as
    // PNG, and return. Zero frames: run until the window closes.
    std::string screenshotPath;
    int screenshotFrames = 0;
    // Written at Close: one line per frame, its start on the steady clock in seconds and 1 when
    // it was drawn, 0 when it showed the same picture as the one before (for measurements).
    std::string frameLogPath;
    // Called once the window, renderer and audio exist, before the first frame: install the
    // engine's systems with this renderer and build or load the first scene here.
    std::function<void(engine::Engine&, engine::Renderer&)> setup;
    // Called in every frame that steps the engine, after the window's events and before the
    // step: where a bot puts its finger on the screen as the player's pointer would.
    std::function<void(engine::Engine&)> beforeStep;
};

// The portrait window around one engine, for a host that owns the loop: Open, then Frame once
// per frame until it says the run is over, then Close. The desktop's loop is RunWindowed; a
// browser calls Frame from its animation-frame callback. Main thread only.
class Window {
public:
    Window();
    ~Window();  // closes the window if Close was not called
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window, renderer and audio and calls options.setup. 0: open, call Frame.
    // Otherwise the process exit status, with nothing left open: 1 when no renderer can be
    // made, 2 when no display is available (after saying so on one line).
    int Open(engine::Engine& engine, const WindowOptions& options);
    // Handles the pending events and, unless the window is hidden or minimised, steps the
    // engine once on the wall clock (1/60 s in a screenshot run) and presents the frame, unless
    // nothing on screen changed: then the window keeps showing the last one. False when the run
    // is over (the window closed, the game quit, the screenshot taken): call Close.
    bool Frame();
    // Hidden or minimised: Frame steps and draws nothing, and the host should wait for events
    // rather than call it at the frame rate.
    bool backgrounded() const;
    // The last Frame presented a new picture.
    bool lastFrameDrawn() const;
    // Releases the window, renderer and audio. Returns the process exit status: 0 on a normal
    // end, 1 when the screenshot failed. The renderer handed to setup is gone afterwards: do not
    // step the engine again.
    int Close();

private:
    struct Session;
    std::unique_ptr<Session> s_;
    engine::Engine* engine_ = nullptr;
    int status_ = 0;
};

// The desktop's loop: opens the window and drives the engine at its target frame rate on the
// wall clock until the window closes or the game asks to quit, sleeping between frames
// (FramePacer) and waiting for events while the window is hidden or minimised. Returns the
// process exit status (as Open, then Close).
int RunWindowed(engine::Engine& engine, const WindowOptions& options);

// Tells the player, before any window exists, why the game cannot start: a message box where a
// display is available (it waits for the player), and always one line on stderr.
void ShowStartupError(const std::string& title, const std::string& message);

}  // namespace sdl
