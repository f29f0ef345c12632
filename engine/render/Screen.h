#pragma once
#include "engine/core/Math.h"

namespace engine {

// The game's screen in pixels: the portrait viewport the backend shows (already letterboxed in a
// desktop window). The render system refreshes it from the renderer every frame; without a
// renderer it keeps its last value (1080 x 1920 at start), which is what tests and tools see.
class Screen {
public:
    static int width();
    static int height();
    static Vec2 size();
    static void SetSize(Vec2 pixels);
    // The area not covered by notches and rounded corners, origin bottom left like a phone
    // reports it. Follows the full screen until a backend sets one.
    static Rect safeArea();
    static void SetSafeArea(const Rect& r);
    static void ResetSafeArea();
};

}  // namespace engine
