#include "engine/render/Screen.h"

#include <cmath>

namespace engine {
namespace {
Vec2 g_size{1080, 1920};
bool g_hasSafeArea = false;
Rect g_safeArea{};
}  // namespace

int Screen::width() { return static_cast<int>(std::lround(g_size.x)); }
int Screen::height() { return static_cast<int>(std::lround(g_size.y)); }
Vec2 Screen::size() { return g_size; }

void Screen::SetSize(Vec2 pixels) {
    // A minimised window reports 0 x 0; keep the last real size rather than divide by zero later.
    if (pixels.x >= 1 && pixels.y >= 1) g_size = pixels;
}

Rect Screen::safeArea() { return g_hasSafeArea ? g_safeArea : Rect{0, 0, g_size.x, g_size.y}; }
void Screen::SetSafeArea(const Rect& r) {
    g_safeArea = r;
    g_hasSafeArea = true;
}
void Screen::ResetSafeArea() { g_hasSafeArea = false; }

}  // namespace engine
