#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace webapp {

// What the browser tests read from the running page, as one JSON object: which screen shows,
// the profile's level and gold, the hero's HP, where (in device pixels) the menu's buttons, the
// open panel's close button, the hero and each floor of the level checker's route for the
// level in play are (and which of its drops comes next), the safe area, the HUD's rectangles,
// and when the start-up's stages were reached (so that a figure of the start can leave out the
// splash's own waits). Only reads the game; the tests act through the browser's own touch and
// mouse events.
class PageProbe {
public:
    // Starts listening to the game's trace for the levels built and the drops made, so that
    // Read can say which drop of the route comes next. Call once, before the first frame.
    static void Listen();
    // Called after every frame with the page's clock (performance.now(), milliseconds since the
    // navigation): notes when the start-up's stages were first seen, until the menu or a level
    // can be played. Read reports them under "startup".
    static void Observe(engine::Engine& engine, double nowMs);
    static std::string Read(engine::Engine& engine);
};

}  // namespace webapp
