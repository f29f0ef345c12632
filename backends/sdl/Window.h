#pragma once
#include <functional>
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
    // Called once the window, renderer and audio exist, before the first frame: install the
    // engine's systems with this renderer and build or load the first scene here.
    std::function<void(engine::Engine&, engine::Renderer&)> setup;
};

// Opens the portrait window and drives the engine on the wall clock until the window closes or
// the game asks to quit. Returns the process exit status: 0 on a normal end, 1 when the window
// or the screenshot failed, 2 when no display is available (after saying so on one line).
// The renderer handed to setup is gone when this returns: do not step the engine afterwards.
int RunWindowed(engine::Engine& engine, const WindowOptions& options);

// Tells the player, before any window exists, why the game cannot start: a message box where a
// display is available (it waits for the player), and always one line on stderr.
void ShowStartupError(const std::string& title, const std::string& message);

}  // namespace sdl
