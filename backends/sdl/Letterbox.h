#pragma once
#include <SDL.h>

#include "engine/core/Math.h"

namespace sdl {

// Where the portrait game sits in a window of any shape: the largest rectangle of the game's
// aspect (width / height) centred in the output, the rest left as bars.
class Letterbox {
public:
    static SDL_Rect Fit(int outputWidth, int outputHeight, float aspect);
    // A point in window coordinates (what mouse events report) -> pixels of the viewport. The
    // output may have more pixels than the window has points (high-DPI screens).
    static engine::Vec2 WindowToViewport(engine::Vec2 windowPoint, int windowWidth, int windowHeight,
                                         int outputWidth, int outputHeight, const SDL_Rect& viewport);
    // The window size for a wanted game size that fits a display area, keeping the aspect.
    static void FitWindow(int wantW, int wantH, int maxW, int maxH, int& outW, int& outH);
};

}  // namespace sdl
