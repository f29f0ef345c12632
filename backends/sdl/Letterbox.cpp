/*
 * Works out, in whole pixels, where the game's picture goes in an output and how large its window
 * may be. It keeps no state: the rectangle from Fit is the viewport that WindowToViewport
 * subtracts.
 */
#include "backends/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace sdl {

SDL_Rect Letterbox::Fit(int outputWidth, int outputHeight, float aspect) {
    if (outputWidth <= 0 || outputHeight <= 0) return SDL_Rect{0, 0, 0, 0};
    if (!(aspect > 0) || !std::isfinite(aspect)) return SDL_Rect{0, 0, outputWidth, outputHeight};
    // Full width is tried first, full height if that is too tall: 1000 x 1000 at aspect 0.5 would
    // need 2000 rows, so it becomes 500 x 1000 at x = 250.
    int w = outputWidth, h = static_cast<int>(std::lround(outputWidth / aspect));
    if (h > outputHeight) {
        h = outputHeight;
        w = static_cast<int>(std::lround(outputHeight * aspect));
    }
    w = std::clamp(w, 1, outputWidth);
    h = std::clamp(h, 1, outputHeight);
    return SDL_Rect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

engine::Vec2 Letterbox::WindowToViewport(engine::Vec2 p, int windowWidth, int windowHeight, int outputWidth,
                                         int outputHeight, const SDL_Rect& viewport) {
    float sx = windowWidth > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? static_cast<float>(outputHeight) / static_cast<float>(windowHeight) : 1.0f;
    // A point on the bars comes out negative or past the viewport's size; it is not clamped.
    return {p.x * sx - static_cast<float>(viewport.x), p.y * sy - static_cast<float>(viewport.y)};
}

void Letterbox::FitWindow(int wantW, int wantH, int maxW, int maxH, int& outW, int& outH) {
    outW = std::max(wantW, 1);
    outH = std::max(wantH, 1);
    if (maxW <= 0 || maxH <= 0) return;
    double k = std::min({1.0, static_cast<double>(maxW) / outW, static_cast<double>(maxH) / outH});
    // Cut, not rounded, so that neither side passes the display area.
    outW = std::max(1, static_cast<int>(outW * k));
    outH = std::max(1, static_cast<int>(outH * k));
}

}  // namespace sdl
