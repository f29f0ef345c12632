#pragma once
#include <SDL.h>

#include <functional>
#include <map>

#include "engine/core/Math.h"

namespace sdl {

// Turns the window's events into what a phone would report: presses, drags and releases of a
// finger (the mouse's left button acts as one), the application going to the background when
// the window is minimised (a mere loss of focus is not that) and coming back when it is
// restored, and the quit when the window is closed.
class WindowEvents {
public:
    struct Sink {
        std::function<void(engine::Vec2, int)> pointerDown, pointerMove, pointerUp;
        std::function<void(bool)> pause;
        std::function<void()> quit;
        std::function<void()> toggleOverlay;
    };
    // Window points -> game viewport pixels.
    using Mapper = std::function<engine::Vec2(engine::Vec2 windowPoint)>;

    WindowEvents(Sink sink, Mapper toViewport) : sink_(std::move(sink)), map_(std::move(toViewport)) {}

    // Handles one event; false when it asked the application to quit.
    bool Handle(const SDL_Event& e);
    // Window size in points, for touch events (which come normalised to 0..1).
    void SetWindowSize(int w, int h) { winW_ = w; winH_ = h; }

    bool backgrounded() const { return background_; }
    bool mouseDown() const { return mouseDown_; }

private:
    void Pause(bool on);
    void ReleaseAll();
    int FingerSlot(SDL_FingerID id, bool create);

    Sink sink_;
    Mapper map_;
    int winW_ = 0, winH_ = 0;
    bool background_ = false;
    bool mouseDown_ = false;
    engine::Vec2 lastMouse_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, engine::Vec2> fingerPos_;
};

}  // namespace sdl
